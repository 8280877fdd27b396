#include "tools/sfxgen/clip_file.h"

#include <gtest/gtest.h>

#include "engine/audio/wav.h"
#include "tools/sfxgen/sounds.h"

namespace sfx {
namespace {

// Each sound as the player hears it against what the generator made: effects exact, the long
// clips (the music) through ADPCM with no hiss one could pick out.
TEST(ClipFile, EffectsStayExactAndTheMusicComesBackAbove30Db) {
  bool music = false;
  for (const NamedSound& s : AllSounds()) {
    SCOPED_TRACE(s.name);
    const ClipFile clip = EncodeClip(s.sound);
    const engine::Pcm heard = engine::DecodeWav(clip.bytes, s.name + ".wav");
    ASSERT_EQ(heard.samples.size(), clip.pcm.size());
    EXPECT_EQ(clip.adpcm, static_cast<double>(s.sound.size()) / kRate > kAdpcmFromSeconds);
    if (clip.adpcm) {
      EXPECT_GE(SnrDb(clip.pcm, heard.samples), 30.0);
    } else {
      EXPECT_EQ(heard.samples, clip.pcm);
    }
    if (s.name == "menu") music = clip.adpcm;
  }
  EXPECT_TRUE(music) << "the music is written as ADPCM";
}

TEST(ClipFile, SignalToNoiseIsTenTimesTheLogOfThePowerRatio) {
  const std::vector<std::int16_t> reference = {1000, -1000, 1000, -1000};
  EXPECT_NEAR(SnrDb(reference, {900, -900, 900, -900}), 20.0, 1e-9);  // a tenth off: 20 dB
  EXPECT_NEAR(SnrDb(reference, {990, -990, 990, -990}), 40.0, 1e-9);
  EXPECT_GT(SnrDb(reference, reference), 100.0);
}

}  // namespace
}  // namespace sfx
