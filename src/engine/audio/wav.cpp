#include "engine/audio/wav.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include "engine/core/content_error.h"

namespace engine {
namespace {

constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint16_t kAdpcmTag = 0x11;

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
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
  std::optional<std::uint16_t> samplesPerBlock;  // ADPCM's extra field, when the chunk has it
};

// IMA ADPCM: each 4-bit code moves the prediction by a multiple of the step, and the step grows
// or shrinks by the code's size. Encoder and decoder share this state, so they never drift.
constexpr int kMaxStepIndex = 88;
constexpr std::array<int, kMaxStepIndex + 1> kStep = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 8> kIndexStep = {-1, -1, -1, -1, 2, 4, 6, 8};

struct AdpcmState {
  int predictor = 0;
  int index = 0;

  std::int16_t Decode(unsigned code) {
    const int step = kStep[static_cast<std::size_t>(index)];
    int diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    predictor = std::clamp(predictor + (code & 8 ? -diff : diff), -32768, 32767);
    index = std::clamp(index + kIndexStep[code & 7], 0, kMaxStepIndex);
    return static_cast<std::int16_t>(predictor);
  }

  // The usual quantisation: the largest code whose step does not overshoot the difference.
  [[nodiscard]] unsigned Quantise(int sample) const {
    int diff = sample - predictor;
    unsigned code = 0;
    if (diff < 0) {
      code = 8;
      diff = -diff;
    }
    int step = kStep[static_cast<std::size_t>(index)];
    for (unsigned bit = 4; bit != 0; bit >>= 1, step >>= 1) {
      if (diff >= step) {
        code |= bit;
        diff -= step;
      }
    }
    return code;
  }
};

// The encoder looks ahead: a code that errs a little now can leave the step where the next
// samples need it. Two samples ahead lifts the music from 26 to 33 dB signal to noise.
constexpr int kLookAhead = 2;

// The least squared error over `ahead[0..n)` (at most `depth` samples) from state `s`, and the
// code for ahead[0] that gives it. The usual code is tried first, so the rest are cut off early.
long long BestCodes(const AdpcmState& s, const int* ahead, std::size_t n, int depth,
                    unsigned* firstCode) {
  if (n == 0 || depth == 0) return 0;
  const unsigned usual = s.Quantise(ahead[0]);
  long long best = -1;
  for (unsigned k = 0; k < 16; ++k) {
    const unsigned code = k == 0 ? usual : (k == usual ? 0 : k);
    AdpcmState next = s;
    const long long e = next.Decode(code) - ahead[0];
    if (best >= 0 && e * e >= best) continue;
    const long long cost = e * e + BestCodes(next, ahead + 1, n - 1, depth - 1, nullptr);
    if (best < 0 || cost < best) {
      best = cost;
      if (firstCode) *firstCode = code;
    }
  }
  return best;
}

// The code for ahead[0] (of `n` samples left in the block); moves `s` on as the decoder will.
unsigned Encode(AdpcmState& s, const int* ahead, std::size_t n) {
  unsigned code = 0;
  (void)BestCodes(s, ahead, n, 1 + kLookAhead, &code);
  (void)s.Decode(code);
  return code;
}

// A block: a header per channel (first sample, step index, a zero byte), then 4-byte words of
// 8 codes, one word of each channel in turn, low nibble first.
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kWordBytes = 4;

std::size_t BlockHeaderBytes(std::size_t channels) {
  return kHeaderBytes * channels;
}

bool BlockHoldsWholeWords(std::size_t blockAlign, std::size_t channels) {
  return blockAlign > BlockHeaderBytes(channels) &&
         (blockAlign - BlockHeaderBytes(channels)) % (kWordBytes * channels) == 0;
}

// Frames in a block of `bytes`: the header's sample, then two codes a byte.
std::size_t FramesInBlock(std::size_t bytes, std::size_t channels) {
  return 1 + (bytes - BlockHeaderBytes(channels)) * 2 / channels;
}

void CheckAdpcmFormat(const Format& format, const std::string& file) {
  if (format.bits != 4)
    throw ContentError(
        file, "fmt",
        "IMA ADPCM has 4 bits a sample (the file says " + std::to_string(format.bits) + ")");
  if (!format.samplesPerBlock)
    throw ContentError(file, "fmt", "chunk is too short for IMA ADPCM (no samples per block)");
  const std::size_t channels = format.channels;
  const std::size_t blockAlign = format.blockAlign;
  if (!BlockHoldsWholeWords(blockAlign, channels))
    throw ContentError(file, "fmt",
                       "an IMA ADPCM block of " + std::to_string(blockAlign) +
                           " bytes does not hold a 4-byte header and whole 4-byte words for " +
                           std::to_string(channels) + " channel(s)");
  const std::size_t perBlock = FramesInBlock(blockAlign, channels);
  if (*format.samplesPerBlock != perBlock)
    throw ContentError(
        file, "fmt",
        std::to_string(*format.samplesPerBlock) + " samples per block do not fit a block of " +
            std::to_string(blockAlign) + " bytes (it holds " + std::to_string(perBlock) + ")");
}

Pcm DecodeAdpcm(const Format& format, std::string_view data, std::optional<std::uint32_t> fact,
                const std::string& file) {
  const std::size_t channels = format.channels;
  const std::size_t blockAlign = format.blockAlign;
  const std::size_t perBlock = FramesInBlock(blockAlign, channels);
  Pcm pcm;
  pcm.sampleRate = static_cast<int>(format.rate);
  pcm.channels = format.channels;
  const std::size_t header = BlockHeaderBytes(channels);
  const std::size_t blocks = (data.size() + blockAlign - 1) / blockAlign;
  pcm.samples.reserve(blocks * perBlock * channels);
  for (std::size_t n = 0; n < blocks; ++n) {
    // The last block may be short, as an encoder that does not pad leaves it: its whole samples
    // count. One that ends inside its header, or between one channel's word and the other's, has
    // no encoder that writes it: the file is damaged.
    const std::string_view block = data.substr(n * blockAlign, blockAlign);
    if (block.size() < header)
      throw ContentError(file, "data",
                         "the last IMA ADPCM block ends inside its header (" +
                             std::to_string(block.size()) + " bytes)");
    if (channels > 1 && (block.size() - header) % (kWordBytes * channels) != 0)
      throw ContentError(file, "data",
                         "the last IMA ADPCM block ends between the channels' words (" +
                             std::to_string(block.size()) + " bytes)");
    std::array<AdpcmState, 2> state;
    const std::size_t base = pcm.samples.size();
    pcm.samples.resize(base + FramesInBlock(block.size(), channels) * channels);
    for (std::size_t c = 0; c < channels; ++c) {
      state[c].predictor = static_cast<std::int16_t>(ReadU16(block, c * kHeaderBytes));
      state[c].index = static_cast<unsigned char>(block[c * kHeaderBytes + 2]);
      if (state[c].index > kMaxStepIndex)
        throw ContentError(file, "data",
                           "IMA ADPCM block " + std::to_string(n + 1) + ", channel " +
                               std::to_string(c + 1) + ": step index " +
                               std::to_string(state[c].index) + " is out of range (0 to 88)");
      pcm.samples[base + c] = static_cast<std::int16_t>(state[c].predictor);
    }
    for (std::size_t i = 0; i < block.size() - header; ++i) {
      const std::size_t word = i / kWordBytes;
      const std::size_t c = word % channels;
      const std::size_t frame = 1 + (word / channels) * 8 + (i % kWordBytes) * 2;
      const auto byte = static_cast<unsigned char>(block[header + i]);
      pcm.samples[base + frame * channels + c] = state[c].Decode(byte & 0xFu);
      pcm.samples[base + (frame + 1) * channels + c] = state[c].Decode(byte >> 4);
    }
  }

  // The "fact" chunk gives the true length; only the last block's padding may lie past it.
  if (fact) {
    const std::size_t frames = pcm.frames();
    if (*fact > frames || frames - *fact >= perBlock)
      throw ContentError(file, "fact",
                         "counts " + std::to_string(*fact) + " frames but the data holds " +
                             std::to_string(frames));
    pcm.samples.resize(*fact * channels);
  }
  if (pcm.samples.empty()) throw ContentError(file, "data", "the sound has no samples");
  return pcm;
}

void CheckPcmFormat(const Format& format, const std::string& file) {
  if (format.bits != 8 && format.bits != 16)
    throw ContentError(
        file, "fmt",
        "only 8- or 16-bit samples are supported (" + std::to_string(format.bits) + " bits)");
}

Pcm DecodePcm(const Format& format, std::string_view data, const std::string& file) {
  Pcm pcm;
  pcm.sampleRate = static_cast<int>(format.rate);
  pcm.channels = format.channels;
  const std::size_t bytesPerSample = format.bits / 8u;
  const std::size_t frameBytes = bytesPerSample * format.channels;
  const std::size_t frames = data.size() / frameBytes;  // a torn last frame is dropped
  if (frames == 0) throw ContentError(file, "data", "the sound has no samples");
  pcm.samples.resize(frames * format.channels);
  for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
    if (bytesPerSample == 2) {
      pcm.samples[i] = static_cast<std::int16_t>(ReadU16(data, i * 2));
    } else {  // 8-bit WAV samples are unsigned around 128
      const int s = static_cast<unsigned char>(data[i]) - 128;
      pcm.samples[i] = static_cast<std::int16_t>(s * 256);
    }
  }
  return pcm;
}

}  // namespace

std::string EncodeWav(const Pcm& pcm) {
  const auto channels = static_cast<std::uint16_t>(pcm.channels);
  const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, kPcmTag);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * channels * 2);
  PutU16(out, static_cast<std::uint16_t>(channels * 2));
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (std::int16_t s : pcm.samples)
    PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

int DefaultAdpcmBlockAlign(int sampleRate, int channels) {
  return 256 * channels * std::clamp(sampleRate / 11025, 1, 4);
}

std::string EncodeAdpcmWav(const Pcm& pcm, int blockAlign) {
  if (pcm.channels != 1 && pcm.channels != 2)
    throw std::invalid_argument("EncodeAdpcmWav: mono or stereo only");
  const auto channels = static_cast<std::size_t>(pcm.channels);
  if (pcm.samples.empty() || pcm.samples.size() % channels != 0)
    throw std::invalid_argument("EncodeAdpcmWav: no sound, or a torn frame");
  if (blockAlign > 0xFFFF || blockAlign < 0 ||
      !BlockHoldsWholeWords(static_cast<std::size_t>(blockAlign), channels))
    throw std::invalid_argument("EncodeAdpcmWav: the block does not hold whole words");

  const auto align = static_cast<std::size_t>(blockAlign);
  const std::size_t perBlock = FramesInBlock(align, channels);
  const std::size_t frames = pcm.frames();
  const std::size_t blocks = (frames + perBlock - 1) / perBlock;
  // Past the end the last frame repeats: quiet padding that the fact chunk cuts off again.
  auto sample = [&](std::size_t frame, std::size_t c) -> int {
    return pcm.samples[std::min(frame, frames - 1) * channels + c];
  };

  std::string data;
  data.reserve(blocks * align);
  std::array<AdpcmState, 2> state;  // the step carries on from block to block
  std::array<std::vector<unsigned>, 2> codes;
  std::vector<int> ahead(perBlock - 1);
  for (std::size_t n = 0; n < blocks; ++n) {
    const std::size_t first = n * perBlock;
    for (std::size_t c = 0; c < channels; ++c) {
      for (std::size_t k = 0; k < ahead.size(); ++k)
        ahead[k] = sample(first + 1 + k, c);
      // A block's codes from a start; their squared error.
      auto encode = [&](AdpcmState& s, std::vector<unsigned>& out) {
        out.clear();
        long long error = 0;
        for (std::size_t k = 0; k < ahead.size(); ++k) {
          out.push_back(Encode(s, ahead.data() + k, ahead.size() - k));
          const long long e = s.predictor - ahead[k];
          error += e * e;
        }
        return error;
      };
      const int predictor = sample(first, c);
      int headerIndex = state[c].index;
      AdpcmState end{predictor, headerIndex};
      long long error = encode(end, codes[c]);
      if (n == 0) {
        // Nothing comes before the first block to set its step: the header may name any, so
        // the best is chosen, or a loud start would take a dozen samples to catch up.
        std::vector<unsigned> tried;
        for (int index = 0; index <= kMaxStepIndex && error > 0; ++index) {
          AdpcmState s{predictor, index};
          const long long e = encode(s, tried);
          if (e < error) {
            error = e;
            end = s;
            headerIndex = index;
            codes[c].swap(tried);
          }
        }
      }
      PutU16(data, static_cast<std::uint16_t>(predictor));
      data.push_back(static_cast<char>(headerIndex));
      data.push_back('\0');
      state[c] = end;
    }
    for (std::size_t i = 0; i < align - BlockHeaderBytes(channels); ++i) {
      const std::size_t word = i / kWordBytes;
      const std::size_t c = word % channels;
      const std::size_t frame = (word / channels) * 8 + (i % kWordBytes) * 2;
      const unsigned low = codes[c][frame];
      const unsigned high = codes[c][frame + 1];
      data.push_back(static_cast<char>(low | high << 4));
    }
  }

  const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(data.size());
  std::string out;
  out.reserve(60 + data.size());
  out += "RIFF";
  PutU32(out, 4 + (8 + 20) + (8 + 4) + 8 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 20);
  PutU16(out, kAdpcmTag);
  PutU16(out, static_cast<std::uint16_t>(channels));
  PutU32(out, rate);
  PutU32(out, static_cast<std::uint32_t>(rate * align / perBlock));  // bytes a second
  PutU16(out, static_cast<std::uint16_t>(align));
  PutU16(out, 4);  // bits a sample
  PutU16(out, 2);  // extra bytes: the samples per block
  PutU16(out, static_cast<std::uint16_t>(perBlock));
  out += "fact";
  PutU32(out, 4);
  PutU32(out, static_cast<std::uint32_t>(frames));
  out += "data";
  PutU32(out, dataBytes);
  out += data;
  return out;
}

Pcm DecodeWav(std::string_view bytes, const std::string& file) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    throw ContentError(file, "header", "not a WAV file (no RIFF/WAVE header)");

  std::optional<Format> format;
  std::optional<std::string_view> data;
  std::optional<std::string_view> fact;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = ReadU32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body)
      throw ContentError(file, std::string(id), "chunk runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) throw ContentError(file, "fmt", "chunk is too short");
      format =
          Format{ReadU16(bytes, body),      ReadU16(bytes, body + 2),  ReadU32(bytes, body + 4),
                 ReadU16(bytes, body + 12), ReadU16(bytes, body + 14), std::nullopt};
      if (size >= 20 && ReadU16(bytes, body + 16) >= 2)
        format->samplesPerBlock = ReadU16(bytes, body + 18);
    } else if (id == "data") {
      data = bytes.substr(body, size);
    } else if (id == "fact") {
      fact = bytes.substr(body, size);
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }

  if (!format) throw ContentError(file, "fmt", "missing");
  if (format->tag != kPcmTag && format->tag != kAdpcmTag)
    throw ContentError(
        file, "fmt",
        "only PCM or IMA ADPCM is supported (format tag " + std::to_string(format->tag) + ")");
  if (format->channels != 1 && format->channels != 2)
    throw ContentError(
        file, "fmt",
        "only mono or stereo is supported (" + std::to_string(format->channels) + " channels)");
  if (format->tag == kPcmTag)
    CheckPcmFormat(*format, file);
  else
    CheckAdpcmFormat(*format, file);
  if (format->rate < 1000 || format->rate > 192000)
    throw ContentError(file, "fmt",
                       "sample rate " + std::to_string(format->rate) + " Hz is out of range");
  if (!data) throw ContentError(file, "data", "missing");
  if (format->tag == kPcmTag) return DecodePcm(*format, *data, file);

  std::optional<std::uint32_t> frames;
  if (fact) {
    if (fact->size() < 4) throw ContentError(file, "fact", "chunk is too short");
    frames = ReadU32(*fact, 0);
  }
  return DecodeAdpcm(*format, *data, frames, file);
}

}  // namespace engine
