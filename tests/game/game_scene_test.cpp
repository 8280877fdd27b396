#include "game/scene/game_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/silent_audio_device.h"
#include "engine/core/storage.h"
#include "engine/render/sprite_atlas.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/fps_display.h"
#include "game/interface/popup.h"
#include "game/interface/popup_system.h"
#include "game/interface/scene_refs.h"
#include "game/interface/show_debug.h"
#include "game/interface/sound_manager.h"
#include "game/interface/unit_ui.h"

namespace game {
namespace {

// The scene the game starts with, built from our own content as a headless run builds it.
TEST(GameScene, StartsWithItsFrameTemplatesSoundAndSwitches) {
  const auto data = std::filesystem::temp_directory_path() / "pw-game-scene-test";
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
  Popup* p = popups->CreatePopup({1, 1}, "+5");
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->gameObject().scene(), nullptr);
  scene.Clear();
  engine::Storage::SetRoot({});
  std::filesystem::remove_all(data);
}

TEST(GameScene, TheSwitchesOfTheRunTurnOnTheDebugPanelAndTheFrameTimeReadout) {
  const auto data = std::filesystem::temp_directory_path() / "pw-game-scene-switches-test";
  std::filesystem::remove_all(data);
  engine::Storage::SetRoot(data);
  engine::SilentAudioDevice audio;
  engine::SpriteLibrary sprites;
  sprites.LoadFolder(PACKWARDEN_CONTENT "/sprites", nullptr);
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

}  // namespace
}  // namespace game
