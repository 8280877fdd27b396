/*
 * Checks how an audio source starts, stops, scales and copies its sounds, using a silent device in
 * place of a sound card. The source passes its clip, loop flag and volume to the device, which
 * lists what is sounding now and, separately, what was started. Time passes only when a test calls
 * Advance on the device, so clips end at exact, repeatable moments.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/audio/sound_files.h"
#include "engine/scene/scene.h"

namespace engine {

// Found by argument lookup, so failures show the sounds.
void PrintTo(const SilentAudioDevice::Sound& s, std::ostream* os) {
  *os << "{" << s.clip << ", " << s.volume << (s.loop ? ", loop}" : "}");
}

namespace {

using Sound = SilentAudioDevice::Sound;

class AudioSourceTest : public testing::Test {
 protected:
  // Each call makes a new object, but all sources share the fixture's one device.
  AudioSource& MakeSource() {
    return scene.CreateObject("speaker").AddBehaviour<AudioSource>(device);
  }

  SilentAudioDevice device;
  Scene scene;  // after the device: closing the scene stops its sources' sounds on the device
  // Tone takes a length in seconds: the blip ends after 0.1 s and the song after 1 s, which the
  // Advance calls below rely on.
  std::shared_ptr<const AudioClip> blip = std::make_shared<AudioClip>("blip", test::Tone(0.1));
  std::shared_ptr<const AudioClip> song = std::make_shared<AudioClip>("song", test::Tone(1.0));
};

TEST_F(AudioSourceTest, PlayStartsTheClipWithItsLoopAndVolume) {
  AudioSource& source = MakeSource();
  source.clip = song;
  source.loop = true;
  source.SetVolume(0.5f);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(device.started(), (std::vector<Sound>{{"song", 0.5f, true}}));

  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(device.playing().empty());
}

TEST_F(AudioSourceTest, PlayAgainRestartsTheClipButOneShotsOverlap) {
  AudioSource& source = MakeSource();
  source.clip = song;
  source.Play();
  source.Play();
  // The second Play replaced the first sound; otherwise the song would be listed twice.
  EXPECT_EQ(device.playing(), (std::vector<Sound>{{"song", 1, false}}));

  source.PlayOneShot(blip);
  source.PlayOneShot(blip, 0.5f);
  EXPECT_EQ(device.playing(),
            (std::vector<Sound>{{"song", 1, false}, {"blip", 1, false}, {"blip", 0.5f, false}}));
  // Stop silences the one-shots too.
  source.Stop();
  EXPECT_TRUE(device.playing().empty());
}

TEST_F(AudioSourceTest, OneShotsEndAfterTheirLengthWhileLoopsGoOn) {
  AudioSource& source = MakeSource();
  source.clip = song;
  source.loop = true;
  source.Play();
  source.PlayOneShot(blip);
  device.Advance(0.05f);
  EXPECT_EQ(device.playing().size(), 2u);
  // Now 0.11 s have passed, just over the blip's 0.1 s, while the looping song goes on.
  device.Advance(0.06f);
  EXPECT_EQ(device.playing(), (std::vector<Sound>{{"song", 1, true}}));
  device.Advance(100);
  EXPECT_TRUE(source.isPlaying());

  // A clip that does not loop ends, and the source knows.
  source.Stop();
  source.loop = false;
  source.Play();
  // A clip counts as ended once exactly its length has passed.
  device.Advance(1.0f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesWhatIsSounding) {
  AudioSource& source = MakeSource();
  source.clip = song;
  source.SetVolume(0.5f);
  source.Play();
  // A one-shot sounds at its own scale times the source's volume: 0.5 * 0.5 = 0.25. The scale is
  // remembered, so when the volume is clamped to 1 below, the blip rises to 0.5.
  source.PlayOneShot(blip, 0.5f);
  EXPECT_EQ(device.playing(), (std::vector<Sound>{{"song", 0.5f, false}, {"blip", 0.25f, false}}));

  source.SetVolume(2);
  EXPECT_EQ(source.volume(), 1);
  EXPECT_EQ(device.playing(), (std::vector<Sound>{{"song", 1, false}, {"blip", 0.5f, false}}));
  source.SetVolume(-1);
  EXPECT_EQ(source.volume(), 0);
  // At volume 0 the sound is silent but still listed as playing.
  EXPECT_EQ(device.playing()[0].volume, 0);
}

// Headless runs of an hour play sounds by the ten thousand; the device must not keep them all.
TEST_F(AudioSourceTest, TheSilentDeviceKeepsOnlyTheNewestSounds) {
  AudioSource& source = MakeSource();
  const auto last = std::make_shared<AudioClip>("last", test::Tone(0.1));
  for (int i = 0; i < 10000; ++i) {
    source.PlayOneShot(blip);
    // 0.2 s outlasts the 0.1 s blip, so its voice is free again before the next one starts and no
    // sound is refused.
    device.Advance(0.2f);
  }
  source.PlayOneShot(last);
  EXPECT_EQ(device.started().size(), SilentAudioDevice::kHistory);
  EXPECT_EQ(device.started().back().clip, "last");
  // The count covers all 10000 blips and the last clip, though the list keeps only the newest.
  EXPECT_EQ(device.startedCount(), 10001u);
  EXPECT_EQ(device.playing().size(), 1u);
}

// As the sound card, whose mixer has a channel per voice: a sound beyond them is not heard, and
// a voice that ends makes room again.
TEST_F(AudioSourceTest, TheSilentDevicePlaysAsManySoundsAtOnceAsTheSoundCard) {
  AudioSource& source = MakeSource();
  // Five more than there are voices, with no time passing in between, so none can end and make
  // room.
  for (std::size_t i = 0; i < kMaxVoices + 5; ++i)
    source.PlayOneShot(blip);
  EXPECT_EQ(device.playing().size(), kMaxVoices);
  EXPECT_EQ(device.startedCount(), kMaxVoices) << "a sound with no voice was not started";
  // All the blips end together, and the next one-shot finds a free voice.
  device.Advance(0.2f);
  source.PlayOneShot(blip);
  EXPECT_EQ(device.playing().size(), 1u);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, NothingToPlayStartsNothing) {
  AudioSource& source = MakeSource();
  // No clip has been set on this source, so Play has nothing to start.
  source.Play();
  source.PlayOneShot(nullptr);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(device.started().empty());
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
  AudioSource& source = MakeSource();
  source.clip = song;
  source.loop = true;
  source.Play();
  source.PlayOneShot(blip);
  source.gameObject().Destroy();
  // Destroyed objects are taken out at the flush, so the device is checked after it.
  scene.FlushDestroyed();
  EXPECT_TRUE(device.playing().empty());
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNotTheSounds) {
  AudioSource& source = MakeSource();
  source.clip = song;
  source.loop = true;
  source.SetVolume(0.25f);
  source.Play();

  AudioSource& copy = scene.Instantiate(source);
  EXPECT_FALSE(copy.isPlaying());
  copy.Stop();  // must not silence the original
  EXPECT_TRUE(source.isPlaying());
  copy.Play();
  // Two equal entries: the copy brought over the clip, the loop flag and the volume, and its Play
  // started a sound of its own beside the original's.
  EXPECT_EQ(device.playing(), (std::vector<Sound>{{"song", 0.25f, true}, {"song", 0.25f, true}}));
}

}  // namespace
}  // namespace engine
