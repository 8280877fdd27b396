/*
 * Runs the game's own pipeline in a small scene and follows popups from creation to removal. A
 * popup is both a scene object copied from a template and an entity in the pipeline's world, and
 * the tests check that neither outlives the other. CreatePopup makes the pair, and stepping frames
 * with the fixture moves and ages it.
 */
#include "game/interface/popup_system.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/scene_refs.h"
#include "game/interface/ui_templates.h"
#include "interface_fixture.h"

namespace game {
namespace {

// The game's own pipeline in a scene, with the popup template made as the scene builder makes it.
class PopupSystemTest : public testing::SceneFixture {
 protected:
  PopupSystemTest() : popupTemplate(MakePopupTemplate()) {
    engine::GameObject& frame = scene.CreateObject("EcsStartup");
    startup = &frame.AddBehaviour<EcsStartup>(AddGameSystems);
    refs = &frame.AddBehaviour<SceneRefs>();
    refs->popupTemplate = popupTemplate->GetBehaviour<Popup>();
    Frame();  // the scene starts: the pipeline is built
    // Looked up after the frame, because the systems are there once the pipeline has started.
    popups = startup->systems->Find<PopupSystem>();
  }

  [[nodiscard]] int Live() const { return popups->popups->Count(); }

  // Owned here and not by the scene, so the template is not stepped with it.
  std::unique_ptr<engine::GameObject> popupTemplate;
  EcsStartup* startup = nullptr;
  SceneRefs* refs = nullptr;
  PopupSystem* popups = nullptr;
};

TEST_F(PopupSystemTest, StartsAUnitAboveRisesAStepEachFrameAndGoesAfterItsTime) {
  ASSERT_NE(popups, nullptr) << "the game's pipeline has the popup system";
  Popup* made = popups->CreatePopup({2, 5}, "+12", engine::Color::White(), nullptr, 3);
  ASSERT_NE(made, nullptr);
  // The reference turns empty when the object is destroyed, while the raw pointer would dangle;
  // the later checks go through it.
  engine::Ref<Popup> popup = made;
  EXPECT_EQ(popup->transform().position(), (engine::Vec3{2, 6, 0}));
  EXPECT_EQ(popup->gameObject().parent(), nullptr) << "at the scene's top level";
  EXPECT_NE(&popup->gameObject(), popupTemplate.get());
  EXPECT_EQ(Live(), 1);

  Frame();
  EXPECT_NEAR(popup->transform().position().y, 6.01f, 1e-5f);
  Frame();
  EXPECT_NEAR(popup->transform().position().y, 6.02f, 1e-5f);
  EXPECT_EQ(popup->transform().position().x, 2);

  // 2 + 177 = 179 frames of 1/60 s, and 6 + 179 * 0.01 = 7.79.
  Frames(177);  // 179 frames: just short of 3 seconds
  ASSERT_TRUE(popup);
  EXPECT_NEAR(popup->transform().position().y, 7.79f, 1e-4f);
  EXPECT_EQ(Live(), 1);
  Frame();  // 180 frames: 3 seconds
  EXPECT_FALSE(popup) << "its object is gone";
  EXPECT_EQ(Live(), 0) << "and its entity with it";
  EXPECT_EQ(startup->world->EntityCount(), 0);
}

TEST_F(PopupSystemTest, ShowsTheTextInItsColourAndTheIconOnlyWithASprite) {
  auto gold = std::make_shared<engine::Sprite>();
  Popup* withIcon = popups->CreatePopup({0, 0}, "+7", {1, 1, 0, 1}, gold, 3);
  Popup* plain = popups->CreatePopup({1, 1}, "+");
  ASSERT_TRUE(withIcon && plain);

  EXPECT_EQ(withIcon->text->text, "+7");
  EXPECT_EQ(withIcon->text->color, (engine::Color{1, 1, 0, 1}));
  EXPECT_EQ(withIcon->icon->sprite, gold);
  EXPECT_TRUE(withIcon->icon->gameObject().activeSelf());
  EXPECT_TRUE(withIcon->text->gameObject().IsChildOf(withIcon->gameObject()))
      << "the copy's own label";

  EXPECT_EQ(plain->text->color, engine::Color::White());
  EXPECT_EQ(plain->icon->sprite, nullptr);
  EXPECT_FALSE(plain->icon->gameObject().activeSelf());
  EXPECT_EQ(plain->timer, 3);
  EXPECT_EQ(Live(), 2);
}

TEST_F(PopupSystemTest, EachPopupKeepsItsOwnTime) {
  engine::Ref<Popup> brief = popups->CreatePopup({0, 0}, "+", {0, 1, 0, 1}, nullptr, 0.5f);
  engine::Ref<Popup> longer = popups->CreatePopup({0, 0}, "+", {0, 1, 0, 1}, nullptr, 1);
  // At 60 frames a second, 0.5 s ends on frame 30 and 1 s on frame 60, so frame 29 still has both.
  Frames(29);
  EXPECT_TRUE(brief);
  Frame();
  EXPECT_FALSE(brief);
  EXPECT_TRUE(longer);
  EXPECT_EQ(Live(), 1);
  Frames(30);
  EXPECT_FALSE(longer);
  EXPECT_EQ(Live(), 0);
}

TEST_F(PopupSystemTest, StoppedGameTimeKeepsPopupsButTheyStillRise) {
  engine::Ref<Popup> popup = popups->CreatePopup({0, 0}, "+1");
  engine::Time::setTimeScale(0);  // a window is open
  // 300 frames are 5 seconds, beyond the popup's 3, so it survives because its timer counts game
  // time. The rise is a fixed 0.01 a frame and gives 1 + 3 = 4.
  Frames(300);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->timer, 3);
  EXPECT_NEAR(popup->transform().position().y, 1 + 300 * 0.01f, 1e-3f);
}

TEST_F(PopupSystemTest, APopupWhoseObjectWentElsewhereLosesItsEntity) {
  engine::Ref<Popup> popup = popups->CreatePopup({0, 0}, "+1");
  popup->gameObject().Destroy();
  // The object goes at the flush; the frame after it lets the system find the popup gone and drop
  // the entity.
  scene.FlushDestroyed();
  Frame();
  EXPECT_EQ(Live(), 0);
  EXPECT_EQ(startup->world->EntityCount(), 0);
}

TEST_F(PopupSystemTest, WithoutATemplateNothingIsMadeAndTheErrorSaysWhatIsMissing) {
  refs->popupTemplate = nullptr;
  engine::log::Capture log;
  EXPECT_EQ(popups->CreatePopup({0, 0}, "+3"), nullptr);
  EXPECT_EQ(startup->world->EntityCount(), 0);
  EXPECT_EQ(
      log.Texts(engine::log::Level::kError),
      (std::vector<std::string>{"EcsStartup has no popupTemplate: the popup \"+3\" is not shown"}));
  // A frame after the refusal shows that the pipeline keeps running.
  Frame();
}

}  // namespace
}  // namespace game
