/*
 * Builds the popup and unit display templates and checks the copies made from them. A template
 * lives outside any scene, and Instantiate puts a copy into one, where the copy's references must
 * lead to its own children and not back to the template's. Further checks cover the health bar:
 * how it shrinks, which sprites it takes from a library, what it looks like without them, and how
 * the hero's differs from a monster's. SheetFolder supplies the small sprite sheet for that.
 */
#include "game/interface/ui_templates.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/interface/popup.h"
#include "game/interface/unit_ui.h"
#include "interface_fixture.h"

namespace game {
namespace {

// A sheet index without its picture, which is all that runs without a window read.
class SheetFolder {
 public:
  // The process id in the name keeps test programs that run at the same time out of each other's
  // folder. Within one process the path is the same for each instance, so two must not be alive
  // together.
  SheetFolder() {
    path_ =
        std::filesystem::temp_directory_path() / ("pw_ui_templates_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
    // Any picture large enough for the rectangles: the sheets are decoded headless too.
    std::filesystem::copy_file(std::filesystem::path(PACKWARDEN_CONTENT) / "sprites" / "icons.png",
                               path_ / "ui.png", std::filesystem::copy_options::overwrite_existing);
    // The stream is a temporary that closes at the end of this statement, so the index is complete
    // before anyone loads it. Both frames share one rectangle and so do both fills: the test
    // compares the sprites looked up by name, not their pixels.
    std::ofstream(path_ / "ui.json") << R"({"image": "ui.png", "pixelsPerUnit": 16, "sprites": {
      "ui_hpbar_frame": {"x": 0, "y": 0, "w": 32, "h": 6},
      "ui_hpbar_frame_hero": {"x": 0, "y": 0, "w": 32, "h": 6},
      "ui_hpbar_fill_green": {"x": 0, "y": 6, "w": 30, "h": 4},
      "ui_hpbar_fill": {"x": 0, "y": 6, "w": 30, "h": 4}}})";
  }
  ~SheetFolder() { std::filesystem::remove_all(path_); }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class UiTemplatesTest : public testing::SceneFixture {};

TEST_F(UiTemplatesTest, APopupCopyShowsThroughItsOwnPartsAndLetsPointersPass) {
  const auto prototype = MakePopupTemplate();
  EXPECT_EQ(prototype->scene(), nullptr) << "a template is in no scene";
  Popup& copy = scene.Instantiate(*prototype->GetBehaviour<Popup>());
  ASSERT_TRUE(copy.text && copy.icon);
  // Were the references copied as they are, they would point at the template's parts, which are
  // not below this copy.
  EXPECT_TRUE(copy.text->gameObject().IsChildOf(copy.gameObject()));
  EXPECT_TRUE(copy.icon->gameObject().IsChildOf(copy.gameObject()));
  EXPECT_EQ(copy.timer, 3);
  EXPECT_FALSE(copy.icon->gameObject().activeSelf()) << "no icon until a popup has a sprite";

  const auto* canvas = copy.gameObject().GetBehaviour<engine::ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderMode, engine::ui::RenderMode::kWorldSpace);
  EXPECT_FALSE(canvas->receivesPointers);
}

TEST_F(UiTemplatesTest, AUnitDisplayCopyScalesItsOwnFillAndNotTheTemplates) {
  const auto prototype = MakeUnitUiTemplate(engine::SpriteLibrary{});
  engine::GameObject& unit = scene.CreateObject("slime");
  unit.transform.localPosition = {3, 4, 0};
  // Given a parent, the copy becomes a child of the unit. The unit stands at y = 4, so a display
  // above it must have a greater world y.
  UnitUI& ui = scene.Instantiate(*prototype->GetBehaviour<UnitUI>(), &unit);
  EXPECT_EQ(ui.gameObject().parent(), &unit);
  EXPECT_GT(ui.transform().position().y, 4) << "above the unit";

  ASSERT_TRUE(ui.HpBar && ui.HpBar->value && ui.label);
  EXPECT_TRUE(ui.HpBar->gameObject().IsChildOf(ui.gameObject()));
  // This reference lies two steps deep, from the display to its bar to the bar's fill, and must
  // lead into the copy all the same.
  EXPECT_TRUE(ui.HpBar->value->IsChildOf(ui.gameObject()));
  EXPECT_TRUE(ui.label->gameObject().IsChildOf(ui.gameObject()));
  EXPECT_FALSE(ui.gameObject().GetBehaviour<engine::ui::Canvas>()->receivesPointers);

  ui.HpBar->Set(25, 100);
  // 25 of 100 gives an x scale of 0.25 on the copy, while the template's fill stays at 1.
  EXPECT_FLOAT_EQ(ui.HpBar->value->transform.localScale.x, 0.25f);
  const HpBar& original = *prototype->GetBehaviour<UnitUI>()->HpBar;
  EXPECT_EQ(original.value->transform.localScale.x, 1);

  // The fill shrinks towards its left edge, so a hurt unit's bar empties from the right.
  engine::ui::Layout(scene, {540, 960});
  // The world rectangles are read after the Layout call above, which places the elements for a 540
  // by 960 screen.
  const auto* fill = ui.HpBar->value->GetBehaviour<engine::ui::RectTransform>();
  const auto* back =
      ui.HpBar->value->parent()->Find("Back")->GetBehaviour<engine::ui::RectTransform>();
  ASSERT_TRUE(fill && back);
  EXPECT_LT(fill->worldRect().x, back->worldRect().x + 0.1f);
  // A full fill spans 0.9 of the back's width, so at a quarter of the health it spans 0.25 * 0.9 =
  // 0.225 of it.
  EXPECT_NEAR(fill->worldRect().w, back->worldRect().w * 0.25f * 0.9f, 0.01f);
}

TEST_F(UiTemplatesTest, TheBarUsesOurArtWhenTheSheetsHaveItAndPlainRectanglesOtherwise) {
  SheetFolder folder;
  engine::SpriteLibrary sprites;
  sprites.LoadFolder(folder.path(), nullptr);
  const auto drawn = MakeUnitUiTemplate(sprites);
  const auto plain = MakeUnitUiTemplate(engine::SpriteLibrary{});
  // The path must name an existing descendant, since the result of Find is used without a check.
  auto image = [](const engine::GameObject& root, const char* path) {
    return root.Find(path)->GetBehaviour<engine::ui::Image>();
  };
  EXPECT_EQ(image(*drawn, "HpBar/Back")->sprite, sprites.Find("ui_hpbar_frame"));
  // Sliced drawing stretches the middle of the frame and keeps its borders, so the bar can have
  // another width than the art.
  EXPECT_EQ(image(*drawn, "HpBar/Back")->type, engine::ui::Image::Type::kSliced);
  EXPECT_EQ(image(*drawn, "HpBar/Fill")->sprite, sprites.Find("ui_hpbar_fill"));
  EXPECT_EQ(image(*plain, "HpBar/Back")->sprite, nullptr);
  EXPECT_EQ(image(*plain, "HpBar/Fill")->sprite, nullptr);
  EXPECT_NE(image(*plain, "HpBar/Fill")->color, image(*plain, "HpBar/Back")->color)
      << "the fill stands out from its frame";

  // The hero's bar reads apart from the monsters': its own frame and fill, drawn above them, and
  // wider.
  const auto hero = MakeUnitUiTemplate(sprites, true);
  EXPECT_EQ(image(*hero, "HpBar/Back")->sprite, sprites.Find("ui_hpbar_frame_hero"));
  EXPECT_EQ(image(*hero, "HpBar/Fill")->sprite, sprites.Find("ui_hpbar_fill_green"));
  EXPECT_GT(hero->GetBehaviour<engine::ui::Canvas>()->sortingOrder,
            drawn->GetBehaviour<engine::ui::Canvas>()->sortingOrder);
  EXPECT_GT(hero->Find("HpBar")->GetBehaviour<engine::ui::RectTransform>()->sizeDelta.x,
            drawn->Find("HpBar")->GetBehaviour<engine::ui::RectTransform>()->sizeDelta.x);
  const auto plainHero = MakeUnitUiTemplate(engine::SpriteLibrary{}, true);
  // Without art the colour alone has to tell the hero's fill from a monster's.
  EXPECT_NE(image(*plainHero, "HpBar/Fill")->color, image(*plain, "HpBar/Fill")->color);
  // Hidden until a hit shows it: no full bar for the frame before a new unit's first update.
  EXPECT_FALSE(drawn->Find("HpBar")->activeSelf());
  EXPECT_FALSE(hero->Find("HpBar")->activeSelf());
}

}  // namespace
}  // namespace game
