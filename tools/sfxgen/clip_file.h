#pragma once
// How a sound is written to its file: short effects as 16-bit PCM, long clips (the music) as
// IMA ADPCM, a quarter of the bytes. An effect is a few kilobytes whose sharp attack ADPCM's
// adapting step would blur; the music is most of the game's download, and smooth.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sfxgen/synth.h"

namespace sfx {

/// Sounds longer than this many seconds are written as IMA ADPCM.
inline constexpr double kAdpcmFromSeconds = 3.0;

struct ClipFile {
  std::vector<std::int16_t> pcm;  // what the generator made
  std::string bytes;              // the WAV file
  bool adpcm = false;
};

/// The WAV file of a sound, 22050 Hz mono.
[[nodiscard]] ClipFile EncodeClip(const Sound& sound);

/// Signal to noise ratio in dB of `decoded` against `reference` (the same length); a large value
/// for a perfect copy.
[[nodiscard]] double SnrDb(const std::vector<std::int16_t>& reference,
                           const std::vector<std::int16_t>& decoded);

}  // namespace sfx
