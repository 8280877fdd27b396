/*
 * Checks two duties of SceneRefs: choosing a wallet sprite by currency id, and keeping its
 * contents when the object that carries it is copied. Both work without stepping a scene, so
 * nothing starts.
 */
#include "game/interface/scene_refs.h"

#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/frame/ecs_startup.h"

namespace game {
namespace {

TEST(SceneRefsWalletSprite, MapsTheFourCurrenciesAndEverythingElseToTheGem) {
  SceneRefs s;
  auto make = [](const char* n) {
    auto sp = std::make_shared<engine::Sprite>();
    sp->name = n;
    return sp;
  };
  s.gem = make("gem");
  s.gold = make("gold");
  s.green = make("green");
  s.grey = make("grey");
  s.orange = make("orange");
  // Ids are matched by exact case, so "Gold" falls back to the gem just as "" and "ruby" do.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"gold", "gold"}, {"green", "green"}, {"grey", "grey"}, {"orange", "orange"},
      {"gem", "gem"},   {"", "gem"},        {"ruby", "gem"},  {"Gold", "gem"}};
  for (const auto& [id, sprite] : cases)
    EXPECT_EQ(s.WalletSprite(id)->name, sprite) << id;
}

// A copy of the frame's object is a frame not yet started, with every reference of the scene:
// none is left behind because a list of them was kept by hand.
TEST(SceneRefsCopy, ACopiedFrameObjectKeepsEveryReference) {
  engine::Scene scene;
  engine::GameObject& root = scene.CreateObject("EcsStartup");
  // No system builder is needed, since the scene is not updated here and the pipeline does not
  // start.
  root.AddBehaviour<EcsStartup>(nullptr);
  auto& refs = root.AddBehaviour<SceneRefs>();
  // The objects referred to lie outside the copied root, so the copy must point at the very same
  // ones. References into the copied tree behave differently: a popup's copy gets its own label.
  engine::GameObject& hud = scene.CreateObject("HUD");
  refs.pauseButton = hud.AddChild("PauseButton").AddBehaviour<engine::ui::Button>();
  refs.settingsWindow = scene.CreateObject("Settings").AddBehaviour<SettingsWindow>();
  refs.hudMoments = hud.AddChild("Moments").AddBehaviour<HudMoments>();
  refs.hints = hud.AddChild("Hints").AddBehaviour<FirstGameHints>();
  refs.minimapMarks = scene.CreateObject("Marks").AddBehaviour<MinimapMarks>();
  refs.genPortal = scene.CreateObject("GenPortal");
  // A plain value and a string next to the references show that ordinary fields are copied too.
  refs.startGenPortalPos = {3, 4, 0};
  refs.contentFolder = "content";

  const engine::GameObject& copy = scene.Instantiate(root);
  const SceneRefs* copied = copy.GetBehaviour<SceneRefs>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->pauseButton.Get(), refs.pauseButton.Get());
  EXPECT_EQ(copied->settingsWindow.Get(), refs.settingsWindow.Get());
  EXPECT_EQ(copied->hudMoments.Get(), refs.hudMoments.Get());
  EXPECT_EQ(copied->hints.Get(), refs.hints.Get());
  EXPECT_EQ(copied->minimapMarks.Get(), refs.minimapMarks.Get());
  EXPECT_EQ(copied->genPortal.Get(), refs.genPortal.Get());
  EXPECT_EQ(copied->startGenPortalPos, (engine::Vec3{3, 4, 0}));
  EXPECT_EQ(copied->contentFolder, "content");
  const EcsStartup* frame = copy.GetBehaviour<EcsStartup>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->systems, nullptr) << "a copy is a frame not yet started";
}

}  // namespace
}  // namespace game
