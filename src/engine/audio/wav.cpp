/*
 * Converts between Pcm and the bytes of a RIFF/WAVE file. EncodeWav writes a fixed header followed
 * by the samples. DecodeWav first walks the chunks, noting the format and where the sample data
 * lies, then checks the format, and only then converts the samples to 16 bits. The small helpers
 * read and write little-endian numbers whatever the byte order of the machine.
 */
#include "engine/audio/wav.h"

#include <optional>

#include "engine/core/content_error.h"

namespace engine {
namespace {

// The caller must make sure that four bytes exist at `at`. Going through unsigned char keeps bytes
// of 0x80 and above from being sign-extended into the higher bits.
std::uint32_t ReadU32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t ReadU16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

// Lowest byte first: 0x11223344 is written as 44 33 22 11.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

struct Format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
};

}  // namespace

std::string EncodeWav(const Pcm& pcm) {
  const auto channels = static_cast<std::uint16_t>(pcm.channels);
  const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own tag and size field, 8 bytes, so the 44-byte header counts as
  // 36.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, channels);
  PutU32(out, rate);
  // Bytes per second: 22050 Hz mono gives 44100. The next field is the bytes per frame.
  PutU32(out, rate * channels * 2);
  PutU16(out, static_cast<std::uint16_t>(channels * 2));
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (std::int16_t s : pcm.samples)
    PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

Pcm DecodeWav(std::string_view bytes, const std::string& file) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    throw ContentError(file, "header", "not a WAV file (no RIFF/WAVE header)");

  std::optional<Format> format;
  std::optional<std::string_view> data;
  // Needs a whole 8-byte chunk header to go on; fewer bytes left over at the end are ignored.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = ReadU32(bytes, at + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees that body is within the file, so this subtraction cannot wrap,
    // whereas body + size could where size_t is 32 bits.
    if (size > bytes.size() - body)
      throw ContentError(file, std::string(id), "chunk runs past the end of the file");
    // Chunks may come in either order and unknown ones are skipped; if one is repeated, the last
    // counts.
    if (id == "fmt ") {
      if (size < 16) throw ContentError(file, "fmt", "chunk is too short");
      // Offsets 8 to 13 hold the byte rate and frame size, which are not read because the other
      // fields determine them.
      format = Format{ReadU16(bytes, body), ReadU16(bytes, body + 2), ReadU32(bytes, body + 4),
                      ReadU16(bytes, body + 14)};
    } else if (id == "data") {
      data = bytes.substr(body, size);
    }
    // A chunk of 5 bytes starting at 20 is followed by one pad byte, so the next header is at 26.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }

  if (!format) throw ContentError(file, "fmt", "missing");
  if (format->tag != 1)
    throw ContentError(
        file, "fmt",
        "only uncompressed PCM is supported (format tag " + std::to_string(format->tag) + ")");
  if (format->channels != 1 && format->channels != 2)
    throw ContentError(
        file, "fmt",
        "only mono or stereo is supported (" + std::to_string(format->channels) + " channels)");
  if (format->bits != 8 && format->bits != 16)
    throw ContentError(
        file, "fmt",
        "only 8- or 16-bit samples are supported (" + std::to_string(format->bits) + " bits)");
  if (format->rate < 1000 || format->rate > 192000)
    throw ContentError(file, "fmt",
                       "sample rate " + std::to_string(format->rate) + " Hz is out of range");
  if (!data) throw ContentError(file, "data", "missing");

  Pcm pcm;
  pcm.sampleRate = static_cast<int>(format->rate);
  pcm.channels = format->channels;
  // The checks above leave 1 or 2 bytes per sample and 1 or 2 channels, so frameBytes is 1 to 4
  // and never zero. Ten bytes of 16-bit stereo make 2 frames, thus 4 samples.
  const std::size_t bytesPerSample = format->bits / 8u;
  const std::size_t frameBytes = bytesPerSample * format->channels;
  const std::size_t frames = data->size() / frameBytes;  // a torn last frame is dropped
  if (frames == 0) throw ContentError(file, "data", "the sound has no samples");
  pcm.samples.resize(frames * format->channels);
  for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
    if (bytesPerSample == 2) {
      pcm.samples[i] = static_cast<std::int16_t>(ReadU16(*data, i * 2));
    } else {  // 8-bit WAV samples are unsigned around 128
      const int s = static_cast<unsigned char>((*data)[i]) - 128;
      // Scales to the 16-bit range: byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      pcm.samples[i] = static_cast<std::int16_t>(s * 256);
    }
  }
  return pcm;
}

}  // namespace engine
