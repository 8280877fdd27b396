#pragma once
// Our WAV codec: PCM or IMA ADPCM in a RIFF container, the formats the game's sounds are kept in.
// Short effects stay PCM; the music is ADPCM, a quarter of the bytes to download.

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

/// The block size IMA ADPCM files usually have at this rate: 256 bytes a channel up to 11 kHz,
/// twice that at 22 kHz, four times at 44 kHz.
[[nodiscard]] int DefaultAdpcmBlockAlign(int sampleRate, int channels);

/// An IMA ADPCM WAV file (format tag 0x11, 4 bits a sample) of mono or stereo `pcm`, in blocks of
/// `blockAlign` bytes: a 4-byte header per channel, then 4-byte words of each channel in turn. The
/// last block is padded and a "fact" chunk holds the true length. Throws std::invalid_argument for
/// an empty sound, other channel counts or a block size that does not hold whole words.
[[nodiscard]] std::string EncodeAdpcmWav(const Pcm& pcm, int blockAlign);

/// Reads 8- or 16-bit PCM or IMA ADPCM, mono or stereo. Throws ContentError naming `file` and the
/// part of the file that is wrong.
[[nodiscard]] Pcm DecodeWav(std::string_view bytes, const std::string& file);

}  // namespace engine
