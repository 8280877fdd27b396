// The sound-card twin, opened on SDL's dummy driver (the test environment sets
// SDL_AUDIODRIVER=dummy), and the choice between the twins.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_files.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value must be read, and copied into a string, before setenv runs: the pointer from
    // getenv may not survive the change.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again, which is different from leaving it set
    // to an empty text.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time, perhaps in the middle of another test.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Not owned: the text must outlive this object, as the string literals passed here do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(MixerAudioDevice, OpensAndPlaysOnTheDummyDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  log::Capture capture;
  auto device = OpenAudioDevice(false);
  ASSERT_FALSE(device->silent()) << "the dummy driver should open";
  EXPECT_TRUE(capture.Texts(log::Level::kError).empty());

  // Long enough that it cannot have ended by the time it is asked about.
  auto music = std::make_shared<AudioClip>("music", test::Tone(5.0, 22050, 1));
  // Differs from the music in both rate and channel count, so the device has to play clips of two
  // formats side by side.
  auto stereo = std::make_shared<AudioClip>("stereo", test::Tone(5.0, 44100, 2));
  const Voice loop = device->Play(music, 0.5f, true);
  const Voice once = device->Play(stereo, 1, false);
  ASSERT_TRUE(loop);
  ASSERT_TRUE(once);
  EXPECT_TRUE(device->IsPlaying(loop));
  EXPECT_TRUE(device->IsPlaying(once));
  device->SetVolume(loop, 0.25f);

  device->Stop(once);
  EXPECT_FALSE(device->IsPlaying(once));
  EXPECT_TRUE(device->IsPlaying(loop));
  device->Stop(loop);
  EXPECT_FALSE(device->IsPlaying(loop));
  // A default Voice stands for no sound. It can be asked about without harm, and Play with a null
  // clip returns a voice that tests false in the same way.
  EXPECT_FALSE(device->IsPlaying(Voice{}));
  EXPECT_FALSE(device->Play(nullptr, 1, false));
}

TEST(MixerAudioDevice, DrivesAnAudioSource) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto device = OpenAudioDevice(false);
  ASSERT_FALSE(device->silent());
  {
    Scene scene;
    auto& source = scene.CreateObject("speaker").AddBehaviour<AudioSource>(*device);
    source.clip = std::make_shared<AudioClip>("hum", test::Tone(5.0));
    source.loop = true;
    source.Play();
    source.PlayOneShot(source.clip, 0.5f);
    EXPECT_TRUE(source.isPlaying());
    source.SetVolume(0.1f);
  }  // the scene closes first: its sources stop their sounds while the device still exists
  // Closed by hand rather than at the end of the test, so that the release of SDL's audio can be
  // checked afterwards.
  device.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing the device releases SDL's audio";
}

TEST(MixerAudioDevice, OnlyOneCardDeviceAtATime) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto first = OpenAudioDevice(false);
  ASSERT_FALSE(first->silent());
  // Capturing starts after the first device is open, so the single info line counted below can
  // only come from the second opening.
  log::Capture capture;
  auto second = OpenAudioDevice(false);
  EXPECT_TRUE(second->silent());
  EXPECT_EQ(capture.Texts(log::Level::kInfo).size(), 1u);
}

TEST(OpenAudioDevice, HeadlessNeverTouchesTheSoundCard) {
  log::Capture capture;
  auto device = OpenAudioDevice(true);
  EXPECT_TRUE(device->silent());
  // SDL_WasInit returns the started subsystems among those asked for, so 0 means audio is not
  // running. This also relies on earlier tests in the process having closed their devices.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(OpenAudioDevice, NoSoundDeviceMeansSilenceAndOneInfoLine) {
  // A driver name that SDL does not know makes the opening fail in the same way on machines with
  // and without a sound card.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  log::Capture capture;
  auto device = OpenAudioDevice(false);
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->silent());
  const auto info = capture.Texts(log::Level::kInfo);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_NE(info[0].find("without sound"), std::string::npos) << info[0];
  EXPECT_TRUE(capture.Texts(log::Level::kError).empty());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
}  // namespace engine
