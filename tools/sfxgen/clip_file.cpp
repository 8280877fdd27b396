/*
 * Encodes a sound as WAV bytes and keeps the 16-bit samples beside them, so that SnrDb can measure
 * what ADPCM lost after decoding.
 */
#include "tools/sfxgen/clip_file.h"

#include <cmath>
#include <stdexcept>

#include "engine/audio/wav.h"

namespace sfx {

ClipFile EncodeClip(const Sound& sound) {
  ClipFile out;
  const engine::Pcm pcm{kRate, 1, ToPcm16(sound)};
  // Strictly longer: at 22050 Hz, a clip of exactly 66150 samples (3 s) stays PCM.
  out.adpcm = static_cast<double>(pcm.frames()) / kRate > kAdpcmFromSeconds;
  out.bytes = out.adpcm ? engine::EncodeAdpcmWav(pcm, engine::DefaultAdpcmBlockAlign(kRate, 1))
                        : engine::EncodeWav(pcm);
  out.pcm = pcm.samples;
  return out;
}

double SnrDb(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded) {
  if (reference.size() != decoded.size()) throw std::invalid_argument("SnrDb: lengths differ");
  double signal = 0;
  double noise = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const double r = reference[i];
    const double e = r - decoded[i];
    signal += r * r;
    noise += e * e;
  }
  // Avoids dividing by zero, even for two empty vectors; a silent reference with errors gives
  // minus infinity below.
  if (noise == 0) return 200;  // exact
  return 10 * std::log10(signal / noise);
}

}  // namespace sfx
