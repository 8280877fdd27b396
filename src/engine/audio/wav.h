#pragma once
// Our WAV codec: uncompressed PCM in a RIFF container, the format the game's sounds are kept in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Decoded sound: 16-bit samples, interleaved by channel.
struct Pcm {
  int sampleRate = 22050;
  int channels = 1;
  std::vector<std::int16_t> samples;

  [[nodiscard]] std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

/// A canonical 44-byte-header WAV file of 16-bit PCM.
[[nodiscard]] std::string EncodeWav(const Pcm& pcm);

/// Reads 8- or 16-bit PCM, mono or stereo. Throws ContentError naming `file` and the part of the
/// file that is wrong.
[[nodiscard]] Pcm DecodeWav(std::string_view bytes, const std::string& file);

}  // namespace engine
