/*
 * Builds the real game scene from the shipped content with a silent audio device and checks what
 * comes out of it. BuildGameScene fills the scene and the first scene.Update() starts its
 * behaviours, so systems and singletons are looked at after that call. Storage, the active scene
 * and the singletons are process-wide, so the first two tests point storage at a folder of their
 * own and clear their scene before letting go of it. The last test plays two runs in one process
 * to show that clearing a scene also resets that shared state.
 */
#include "game/scene/game_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/silent_audio_device.h"
#include "engine/core/storage.h"
#include "engine/render/sprite_atlas.h"
#include "game/frame/ecs_startup.h"
#include "game/hud/ui_system.h"
#include "game/interface/fps_display.h"
#include "game/interface/popup.h"
#include "game/interface/popup_system.h"
#include "game/interface/scene_refs.h"
#include "game/interface/show_debug.h"
#include "game/interface/sound_manager.h"
#include "game/interface/unit_ui.h"
#include "game/services/ad_controller.h"
#include "game/services/ad_keys.h"
#include "game/services/review_controller.h"
#include "support/temp_path.h"
#include "support/test_data_root.h"

namespace game {
namespace {

// The scene the game starts with, built from our own content as a headless run builds it.
TEST(GameScene, StartsWithItsFrameTemplatesSoundAndSwitches) {
  const auto data = testsupport::TempPath("pw-game-scene-test");
  // A test that stops at a failed ASSERT skips the cleanup at its end, so a folder left by an
  // earlier run is deleted here first.
  std::filesystem::remove_all(data);
  engine::Storage::SetRoot(data);  // a fresh start: no save of anyone's
  engine::SilentAudioDevice audio;
  engine::SpriteLibrary sprites;
  sprites.LoadFolder(PACKWARDEN_CONTENT "/sprites", nullptr);
  engine::Scene scene;
  scene.MakeActive();
  EcsStartup& startup = BuildGameScene(scene, {PACKWARDEN_CONTENT, audio, sprites});
  scene.Update();

  ASSERT_NE(startup.world, nullptr);
  ASSERT_TRUE(RefsOf(startup).camera);
  ASSERT_TRUE(RefsOf(startup).popupTemplate);
  ASSERT_TRUE(RefsOf(startup).unitUiTemplate);
  EXPECT_EQ(RefsOf(startup).popupTemplate->gameObject().scene(), nullptr)
      << "templates stay outside";
  ASSERT_TRUE(RefsOf(startup).bulletTemplate);
  EXPECT_TRUE(RefsOf(startup).knob && RefsOf(startup).shadow)
      << "the stick's pieces are on the interface";
  ASSERT_TRUE(RefsOf(startup).playerSpawner) << "the home location's hero spawner";
  for (const char* id : {"gem", "gold", "green", "grey", "orange"})
    EXPECT_EQ(RefsOf(startup).WalletSprite(id), sprites.Find(std::string("icon_") + id)) << id;
  ASSERT_TRUE(SoundManager::ins);
  EXPECT_EQ(audio.started().size(), 1u) << "the menu music starts";
  ASSERT_TRUE(ShowDebug::ins);
  EXPECT_FALSE(ShowDebug::ins->FpsDisplay->enabled) << "no readout in a release scene";

  auto* popups = startup.systems->Find<PopupSystem>();
  ASSERT_NE(popups, nullptr);
  // The popup is a copy of the template, so unlike the template it belongs to the scene.
  Popup* p = popups->CreatePopup({1, 1}, "+5");
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->gameObject().scene(), nullptr);
  // The scene is cleared while storage still points at the temporary folder, so whatever teardown
  // might write lands there and is deleted with it.
  scene.Clear();
  engine::Storage::SetRoot({});
  std::filesystem::remove_all(data);
}

TEST(GameScene, TheSwitchesOfTheRunTurnOnTheDebugPanelAndTheFrameTimeReadout) {
  const auto data = testsupport::TempPath("pw-game-scene-switches-test");
  std::filesystem::remove_all(data);
  engine::Storage::SetRoot(data);
  engine::SilentAudioDevice audio;
  engine::SpriteLibrary sprites;
  sprites.LoadFolder(PACKWARDEN_CONTENT "/sprites", nullptr);
  // The scene is local to the loop, so the "on" pass starts from a new one; the audio device and
  // the sprites are shared by both passes.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    engine::Scene scene;
    scene.MakeActive();
    SceneContext context{PACKWARDEN_CONTENT, audio, sprites};
    context.debugUi = on;
    context.showFps = on;
    BuildGameScene(scene, context);
    scene.Update();
    ASSERT_TRUE(ShowDebug::ins);
    EXPECT_EQ(ShowDebug::ins->enableDebugUI, on);
    EXPECT_EQ(ShowDebug::ins->showFps, on);
    ASSERT_TRUE(ShowDebug::ins->FpsDisplay);
    EXPECT_EQ(ShowDebug::ins->FpsDisplay->enabled, on);
    EXPECT_FALSE(ShowDebug::ins->enableTestAd) << "the ads stay real";
    scene.Clear();
  }
  engine::Storage::SetRoot({});
  std::filesystem::remove_all(data);
}

// Two game runs one after the other in one process, as the tests play them: the second sees
// nothing of the first's process-wide state, and nothing is left of it between them.
class GameRuns : public ::testing::Test, public testsupport::TestDataRoot {
 protected:
  GameRuns() { sprites.LoadFolder(PACKWARDEN_CONTENT "/sprites", nullptr); }
  // Members of the fixture outlive the scenes, which are locals of the test body.
  engine::SilentAudioDevice audio;
  engine::SpriteLibrary sprites;
};

TEST_F(GameRuns, ASecondRunSeesNothingOfTheFirst) {
  {
    engine::Scene scene;
    scene.MakeActive();
    EcsStartup& startup = BuildGameScene(scene, {PACKWARDEN_CONTENT, audio, sprites});
    scene.Update();  // the pipeline starts and the hero comes
    ASSERT_NE(startup._uiSystem, nullptr);
    // Raises the count to 1, so that the zero after Clear() shows a reset and not a counter that
    // was untouched.
    startup._uiSystem->GoToHome();
    ASSERT_EQ(UISystem::GoToHomeCount, 1);
    ASSERT_FALSE(AdKeys::rewardId.empty()) << "the content's ad keys";
    ASSERT_TRUE(SoundManager::ins && ShowDebug::ins && ReviewController::Instance);
    ASSERT_NE(AdController::Instance(), nullptr);
    scene.Clear();  // the run ends
    EXPECT_EQ(UISystem::GoToHomeCount, 0);
    EXPECT_TRUE(AdKeys::rewardId.empty());
    EXPECT_FALSE(SoundManager::ins);
    EXPECT_FALSE(ShowDebug::ins);
    EXPECT_FALSE(ReviewController::Instance);
    // Reads the field itself, so the answer does not depend on what the Instance() accessor does
    // when there is none.
    EXPECT_FALSE(AdController::_instance);
  }
  engine::Scene scene;
  scene.MakeActive();
  BuildGameScene(scene, {PACKWARDEN_CONTENT, audio, sprites});
  scene.Update();
  EXPECT_EQ(UISystem::GoToHomeCount, 0) << "no return home yet in this run";
  // Comparing with the object found in this scene shows that the singleton is the second run's own
  // and not a pointer kept from the first.
  EXPECT_EQ(AdController::Instance(), scene.FindObjectOfType<AdController>());
  EXPECT_EQ(SoundManager::ins.Get(), scene.FindObjectOfType<SoundManager>());
  EXPECT_EQ(ReviewController::Instance.Get(), scene.FindObjectOfType<ReviewController>());
  scene.Clear();
}

}  // namespace
}  // namespace game
