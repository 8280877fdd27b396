/*
 * Runs the sound manager against a silent device that keeps a record of the sounds started and of
 * those still playing. The fixture writes three short tones into a folder, and Create puts the
 * manager into a scene, which loads the clips and starts the music before it returns. The tests
 * then ask for one-shots, advance the device by some seconds and compare clip names, volumes and
 * loop flags. The instance is shared through a static reference, so its set-up and release are
 * checked along with the scene's delayed destruction.
 */
#include "game/interface/sound_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/silent_audio_device.h"
#include "engine/audio/sound_files.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace game {
namespace {

using Sound = engine::SilentAudioDevice::Sound;

// Keeps the order and the duplicates, so that one comparison checks which clips there are, how
// many times and in what sequence.
std::vector<std::string> Names(const std::vector<Sound>& sounds) {
  std::vector<std::string> out;
  for (const Sound& s : sounds)
    out.push_back(s.clip);
  return out;
}

class SoundManagerTest : public testing::Test {
 protected:
  // The lengths are chosen for the overlap test: after 0.25 seconds Hit_1 (0.2) has ended while
  // laser (0.3) has not.
  void SetUp() override {
    folder.WriteTone("menu.wav", 2.0);
    folder.WriteTone("laser.wav", 0.3);
    folder.WriteTone("Hit_1.wav", 0.2);
  }

  // Each call adds a new object to the same scene, so two calls give the case of a second
  // instance. A loading error comes out of this call.
  SoundManager& Create(const std::filesystem::path& sounds) {
    return scene.CreateObject("SoundManager").AddBehaviour<SoundManager>(device, sounds);
  }

  engine::test::SoundFolder folder;
  engine::SilentAudioDevice device;
  engine::Scene scene;  // after the device: the scene's sources stop their sounds as it closes
};

TEST_F(SoundManagerTest, CreationLoadsTheClipsAndStartsTheMusic) {
  SoundManager& sm = Create(folder.path());
  EXPECT_EQ(SoundManager::ins.Get(), &sm);
  // Sorted by character code, where the capital H comes before the small letters.
  EXPECT_EQ(sm.clips.Names(), (std::vector<std::string>{"Hit_1", "laser", "menu"}));

  ASSERT_TRUE(sm.oneShot);
  EXPECT_EQ(sm.oneShot->gameObject().name, "one_shot");
  EXPECT_EQ(sm.oneShot->gameObject().parent(), &sm.gameObject());
  EXPECT_FALSE(sm.oneShot->loop);
  EXPECT_EQ(sm.oneShot->volume(), 0.5f);

  ASSERT_TRUE(sm.music);
  EXPECT_EQ(sm.music->gameObject().name, "menu");
  EXPECT_EQ(sm.music->gameObject().parent(), &sm.gameObject());
  EXPECT_TRUE(sm.music->isPlaying());
  // Stops the test on a mismatch, because the next lines index the first entry.
  ASSERT_EQ(device.started().size(), 1u);
  EXPECT_EQ(device.started()[0].clip, "menu");
  EXPECT_TRUE(device.started()[0].loop);
  EXPECT_EQ(device.started()[0].volume, 0.5f);
  // The menu tone lasts 2 seconds, so after 60 it can be playing only if it loops.
  device.Advance(60);
  EXPECT_TRUE(sm.music->isPlaying()) << "the music loops";
}

TEST_F(SoundManagerTest, OneShotsOverlapAtHalfVolume) {
  SoundManager& sm = Create(folder.path());
  // Takes the music's start off the record, so the loop below sees just the one-shots. The music
  // itself plays on and still heads the playing list.
  device.ClearStarted();
  sm.PlayOneShot("laser");
  sm.PlayOneShot("laser");
  sm.PlayOneShot("Hit_1");
  for (const Sound& s : device.started()) {
    EXPECT_EQ(s.volume, 0.5f);
    EXPECT_FALSE(s.loop);
  }
  EXPECT_EQ(Names(device.playing()), (std::vector<std::string>{"menu", "laser", "laser", "Hit_1"}));
  device.Advance(0.25f);  // Hit_1 is over, the lasers are not
  EXPECT_EQ(Names(device.playing()), (std::vector<std::string>{"menu", "laser", "laser"}));
}

class MissingSoundName : public SoundManagerTest,
                         public testing::WithParamInterface<const char*> {};

TEST_P(MissingSoundName, PlaysNothingAndWarnsOnceNamingIt) {
  SoundManager& sm = Create(folder.path());
  device.ClearStarted();
  engine::log::Capture capture;
  sm.PlayOneShot(GetParam());
  // Asked for a second time, the same name must stay silent: one warning is expected for both
  // calls.
  sm.PlayOneShot(GetParam());
  EXPECT_TRUE(device.started().empty());
  const std::vector<std::string> warnings = capture.Texts(engine::log::Level::kWarn);
  ASSERT_EQ(warnings.size(), 1u);
  std::string quoted = "\"";  // appended: GCC 12 at -O3 warns falsely about "literal" + string
  quoted += GetParam();
  quoted += "\"";
  EXPECT_NE(warnings[0].find(quoted), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(folder.path().string()), std::string::npos) << warnings[0];
  // Counts all the captured lines, so a message at another level would fail here too.
  EXPECT_EQ(capture.Lines().size(), 1u);
}

// Names are matched exactly: no case folding, no file extension.
INSTANTIATE_TEST_SUITE_P(SoundManager, MissingSoundName,
                         testing::Values("craft", "hit_1", "Hit_1.wav", "LASER", ""));

TEST_F(SoundManagerTest, WithoutAMenuClipThereIsNoMusicButEffectsStillPlay) {
  engine::test::SoundFolder effectsOnly;
  effectsOnly.WriteTone("laser.wav", 0.3);
  SoundManager& sm = Create(effectsOnly.path());
  EXPECT_FALSE(sm.music);
  EXPECT_EQ(sm.gameObject().Find("menu"), nullptr);
  EXPECT_TRUE(device.started().empty());
  sm.PlayOneShot("laser");
  EXPECT_EQ(Names(device.started()), (std::vector<std::string>{"laser"}));
}

TEST_F(SoundManagerTest, ASecondInstanceRemovesItselfBeforeLoadingAnything) {
  SoundManager& first = Create(folder.path());
  // The second one's folder does not exist: it must not even try to read it.
  SoundManager& second = Create(folder.path() / "no-such-folder");
  // The reference can still be used: the object is marked as destroyed, but it stays in place
  // until FlushDestroyed.
  engine::GameObject& secondObject = second.gameObject();
  EXPECT_TRUE(secondObject.destroyed());
  EXPECT_EQ(SoundManager::ins.Get(), &first);
  EXPECT_EQ(secondObject.childCount(), 0);
  EXPECT_EQ(device.started().size(), 1u) << "one music, not two";

  scene.FlushDestroyed();
  EXPECT_EQ(scene.rootCount(), 1);
  // Checked again after the flush, since the second one's teardown must not clear the first one's
  // registration.
  EXPECT_EQ(SoundManager::ins.Get(), &first);
  first.PlayOneShot("laser");
  EXPECT_EQ(device.started().back().clip, "laser");
}

TEST_F(SoundManagerTest, ABrokenSoundFileStopsStartUpNamingTheFile) {
  const auto bad = folder.Write("craft.wav", "not a wav at all");
  try {
    Create(folder.path());
    // Reached only when Create throws nothing.
    FAIL() << "no error";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
  }
}

TEST_F(SoundManagerTest, TheInstanceGoesWithItsObjectAndTheMusicStops) {
  SoundManager& sm = Create(folder.path());
  sm.gameObject().Destroy();
  scene.FlushDestroyed();
  EXPECT_FALSE(SoundManager::ins);
  EXPECT_TRUE(device.playing().empty());
}

}  // namespace
}  // namespace game
