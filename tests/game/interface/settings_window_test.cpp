/*
 * Drives the settings window by its buttons and checks the sound, the game clock and the stored
 * preferences. A GameRun stands for one start of the game, and the fixture replaces it to play a
 * restart. The sound folder, the device and the data folder stay for the whole test, so what a
 * second run knows of the first comes from the stored preferences.
 */
#include "game/interface/settings_window.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/silent_audio_device.h"
#include "engine/audio/sound_files.h"
#include "engine/core/storage.h"
#include "engine/core/time.h"
#include "engine/render/sprite_atlas.h"
#include "game/interface/game_settings.h"
#include "game/interface/sound_manager.h"
#include "game/scene/run_state.h"
#include "support/test_data_root.h"

namespace game {
namespace {

// One run of the game: its sound manager and its settings window, over the data folder that
// the runs share. A restart is a new run after the preferences were let go.
struct GameRun {
  GameRun(engine::SilentAudioDevice& device, const std::filesystem::path& sounds) {
    engine::PlayerPrefs::Unload();
    scene.CreateObject("RunState").AddBehaviour<RunState>();
    sound = &scene.CreateObject("SoundManager").AddBehaviour<SoundManager>(device, sounds);
    // The callback keeps this GameRun's address, so the object must stay where it was built; the
    // fixture builds it in place with emplace.
    window = &MakeSettingsWindow(scene, sprites, [this] { ++policyOpened; });
  }
  engine::Scene scene;
  engine::SpriteLibrary sprites;
  SoundManager* sound = nullptr;
  SettingsWindow* window = nullptr;
  int policyOpened = 0;
};

class SettingsWindowTest : public ::testing::Test, public testsupport::TestDataRoot {
 protected:
  SettingsWindowTest() {
    engine::Time::Reset();
    // The files' names without the ending are the clip names used in play, such as "laser".
    folder.WriteTone("menu.wav", 2.0);
    folder.WriteTone("laser.wav", 0.3);
  }
  ~SettingsWindowTest() override {
    // The run goes first, while its device and sound folder still exist, and before the
    // preferences and the clock are reset.
    run.reset();
    engine::PlayerPrefs::Unload();
    engine::Time::Reset();
  }
  // emplace destroys a run already there before building the next, so references into the old run
  // are then dead.
  GameRun& Start() { return run.emplace(device, folder.path()); }
  static std::string Caption(const engine::Ref<engine::ui::Button>& b) {
    return b->gameObject().GetBehaviourInChildren<engine::ui::Text>()->text;
  }

  engine::test::SoundFolder folder;
  engine::SilentAudioDevice device;
  std::optional<GameRun> run;
};

TEST_F(SettingsWindowTest, MutedMusicAndSoundsStayMutedAfterARestart) {
  GameRun& first = Start();
  ASSERT_TRUE(first.sound->music);
  EXPECT_TRUE(first.sound->music->isPlaying()) << "a new player hears the music";
  first.window->Show();
  EXPECT_EQ(Caption(first.window->music), "Music: On");
  first.window->music->Click();
  first.window->sounds->Click();
  EXPECT_EQ(Caption(first.window->music), "Music: Off");
  EXPECT_EQ(Caption(first.window->sounds), "Sounds: Off");
  EXPECT_FALSE(first.sound->music->isPlaying()) << "the music stops at once";
  // The menu music is already in the list of starts, so the list is emptied before testing that
  // the effect adds nothing.
  device.ClearStarted();
  first.sound->PlayOneShot("laser");
  EXPECT_TRUE(device.started().empty()) << "no effect while sounds are off";

  run.reset();
  GameRun& second = Start();
  EXPECT_FALSE(second.sound->music->isPlaying()) << "the music stays off after a restart";
  second.sound->PlayOneShot("laser");
  EXPECT_TRUE(device.started().empty()) << "effects stay off after a restart";
  second.window->Show();
  EXPECT_EQ(Caption(second.window->music), "Music: Off");

  // And back on: the music starts again, effects sound.
  second.window->music->Click();
  second.window->sounds->Click();
  EXPECT_TRUE(second.sound->music->isPlaying());
  second.sound->PlayOneShot("laser");
  ASSERT_FALSE(device.started().empty());
  EXPECT_EQ(device.started().back().clip, "laser");
}

TEST_F(SettingsWindowTest, ShowingStopsGameTimeAndContinueLetsItRun) {
  GameRun& r = Start();
  r.window->Show();
  EXPECT_TRUE(r.window->gameObject().activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // 0.5 s of real time times a scale of 0 gives 0 s of game time.
  engine::Time::BeginFrame(0.5f);
  EXPECT_EQ(engine::Time::deltaTime(), 0.0f) << "game time stands while it shows";
  r.window->privacy->Click();
  EXPECT_EQ(r.policyOpened, 1);
  EXPECT_TRUE(r.window->gameObject().activeSelf()) << "the policy leaves it open";
  r.window->resume->Click();
  EXPECT_FALSE(r.window->gameObject().activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SettingsWindowTest, LosingFocusPausesAndTheWindowWaitsWhenFocusComesBack) {
  GameRun& r = Start();
  r.scene.NotifyFocus(false);
  EXPECT_TRUE(r.window->gameObject().activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  r.scene.NotifyFocus(false);  // a second loss does not pause twice
  r.scene.NotifyFocus(true);
  EXPECT_TRUE(r.window->gameObject().activeSelf()) << "the player finds the game paused";
  // One click must be enough after two losses of focus; a pause counted twice would leave the
  // scale at 0.
  r.window->resume->Click();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SettingsWindowTest, TheDamageNumbersSwitchIsKept) {
  GameRun& first = Start();
  EXPECT_TRUE(GameSettings::DamageNumbers());
  first.window->Show();
  first.window->damageNumbers->Click();
  EXPECT_EQ(Caption(first.window->damageNumbers), "Damage numbers: Off");
  // Dropping the preferences from memory makes the next read come from storage, so the click must
  // have been saved by then.
  engine::PlayerPrefs::Unload();
  EXPECT_FALSE(GameSettings::DamageNumbers());
}

}  // namespace
}  // namespace game
