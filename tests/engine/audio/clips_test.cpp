#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_files.h"
#include "engine/core/content_error.h"

namespace engine {
namespace {

using test::SoundFolder;
using test::Tone;

// Little-endian helpers to build WAV files by hand, so every broken header can be made.
std::string U32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i)
    s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
std::string U16(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const auto block = static_cast<std::uint16_t>(channels * bits / 8);
  return "fmt " + U32(16) + U16(tag) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) +
         U16(bits);
}
// An IMA ADPCM format chunk; `cbSize` 0 leaves the samples-per-block field out.
std::string AdpcmFmt(std::uint16_t channels, std::uint16_t blockAlign,
                     std::uint16_t samplesPerBlock, std::uint16_t bits = 4,
                     std::uint16_t cbSize = 2) {
  std::string body = U16(0x11) + U16(channels) + U32(22050) + U32(22050 * blockAlign / 505) +
                     U16(blockAlign) + U16(bits) + U16(cbSize);
  if (cbSize >= 2) body += U16(samplesPerBlock);
  return "fmt " + U32(static_cast<std::uint32_t>(body.size())) + body;
}
std::string Chunk(std::string_view id, std::string_view body) {
  return std::string(id) + U32(static_cast<std::uint32_t>(body.size())) + std::string(body);
}
std::string Riff(std::string_view chunks) {
  return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + std::string(chunks);
}

TEST(Wav, EncodeThenDecodeGivesTheSamplesBack) {
  for (int channels : {1, 2}) {
    const Pcm in = Tone(0.01, 11025, channels);
    const Pcm out = DecodeWav(EncodeWav(in), "tone.wav");
    EXPECT_EQ(out.sampleRate, 11025);
    EXPECT_EQ(out.channels, channels);
    EXPECT_EQ(out.samples, in.samples);
  }
}

TEST(Wav, ReadsEightBitAndSkipsUnknownAndPaddedChunks) {
  // An odd-sized chunk is followed by a pad byte; a reader that ignores it loses the data chunk.
  const std::string bytes = Riff(Chunk("LIST", "abc") + std::string(1, '\0') + Fmt(1, 1, 8000, 8) +
                                 Chunk("data", std::string("\x80\xff\x00", 3)));
  const Pcm pcm = DecodeWav(bytes, "old.wav");
  // Eight-bit samples are unsigned with their middle at 128, so each becomes (byte - 128) * 256:
  // 0x80 gives 0, 0xff gives 32512 and 0x00 gives -32768. The data chunk is itself odd in size and
  // ends the file without a pad byte, which must be accepted.
  EXPECT_EQ(pcm.samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
}

// Blocks decoded by hand from the codec's rule: each code moves the sample by (code & 7) / 4 + 1/8
// of the step, the step index moves by the code's size, all clamped; codes low nibble first, and
// in stereo a 4-byte word of each channel in turn.
struct KnownBlock {
  const char* name;
  std::uint16_t channels;
  std::string block;
  std::vector<std::int16_t> samples;
  friend void PrintTo(const KnownBlock& c, std::ostream* os) { *os << c.name; }
};

class AdpcmKnownBlocks : public testing::TestWithParam<KnownBlock> {};

TEST_P(AdpcmKnownBlocks, DecodeAsTheCodecSays) {
  const KnownBlock& c = GetParam();
  const auto align = static_cast<std::uint16_t>(c.block.size());
  const auto perBlock = static_cast<std::uint16_t>(c.samples.size() / c.channels);
  const Pcm pcm =
      DecodeWav(Riff(AdpcmFmt(c.channels, align, perBlock) + Chunk("data", c.block)), "k.wav");
  EXPECT_EQ(pcm.channels, c.channels);
  EXPECT_EQ(pcm.sampleRate, 22050);
  EXPECT_EQ(pcm.samples, c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Wav, AdpcmKnownBlocks,
    testing::Values(
        // Step 7: code 7 adds 0 + 7 + 3 + 1 and jumps to index 8 (step 16), where code 0 adds 2
        // and falls back one; code 8 takes the eighth away.
        KnownBlock{"Mono",
                   1,
                   U16(0) + std::string("\0\0", 2) + std::string("\x07\x00\x80\x00", 4),
                   {0, 11, 13, 14, 15, 16, 15, 16, 17}},
        // At the top step the sum passes full scale and is held there; code 15 (index 87, step
        // 29794) takes 3724 + 29794 + 14897 + 7448 away.
        KnownBlock{"MonoClamps",
                   1,
                   U16(32760) + std::string("\x58\0", 2) + std::string("\x07\x0f\x00\x00", 4),
                   {32760, 32767, 32767, -23096, -19001, -15277, -11892, -8815, -6017}},
        KnownBlock{"Stereo",
                   2,
                   U16(100) + std::string("\0\0", 2) + U16(static_cast<std::uint16_t>(-100)) +
                       std::string("\0\0", 2) + std::string("\x07\0\0\0", 4) +
                       std::string("\x0f\0\0\0", 4),
                   {100, -100, 111, -111, 113, -109, 114, -108, 115, -107, 116, -106, 117, -105,
                    118, -104, 119, -103}}),
    [](const auto& p) { return std::string(p.param.name); });

// Sounds through our ADPCM encoder and back: the same length, every block's first frame exact (it
// is stored whole), and the rest close to what went in.
Pcm Signal(int channels, std::size_t frames, const std::function<double(std::size_t, int)>& wave) {
  Pcm pcm{22050, channels, {}};
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      pcm.samples.push_back(static_cast<std::int16_t>(std::lround(wave(f, c))));
  return pcm;
}

double Sine(std::size_t f, double hz, double amplitude) {
  return amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(f) / 22050);
}

struct RoundTrip {
  const char* name;
  Pcm pcm;
  int blockAlign;
  double minSnrDb;  // signal to noise of the decoded sound; a silent sound must come back silent
  friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }
};

class AdpcmRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(AdpcmRoundTrip, GivesTheSoundBackClosely) {
  const RoundTrip& c = GetParam();
  const Pcm out = DecodeWav(EncodeAdpcmWav(c.pcm, c.blockAlign), "round.wav");
  ASSERT_EQ(out.channels, c.pcm.channels);
  EXPECT_EQ(out.sampleRate, c.pcm.sampleRate);
  ASSERT_EQ(out.samples.size(), c.pcm.samples.size());

  const auto channels = static_cast<std::size_t>(c.pcm.channels);
  const std::size_t perBlock =
      (static_cast<std::size_t>(c.blockAlign) - 4 * channels) * 2 / channels + 1;
  double signal = 0;
  double noise = 0;
  for (std::size_t i = 0; i < out.samples.size(); ++i) {
    const double e = c.pcm.samples[i] - out.samples[i];
    signal += static_cast<double>(c.pcm.samples[i]) * c.pcm.samples[i];
    noise += e * e;
    if ((i / channels) % perBlock == 0) {
      EXPECT_EQ(out.samples[i], c.pcm.samples[i]) << "at " << i;
    }
  }
  if (signal == 0) {
    EXPECT_EQ(noise, 0);
  } else {
    const double snr = noise == 0 ? 200 : 10 * std::log10(signal / noise);
    EXPECT_GE(snr, c.minSnrDb);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wav, AdpcmRoundTrip,
    testing::Values(
        RoundTrip{"Silence", Signal(1, 3000, [](auto, int) { return 0.0; }), 512, 0},
        RoundTrip{"SilenceStereo", Signal(2, 3000, [](auto, int) { return 0.0; }), 1024, 0},
        RoundTrip{
            "FullScaleSquare",
            Signal(1, 3000, [](std::size_t f, int) { return f / 20 % 2 ? 32767.0 : -32768.0; }),
            512, 20},
        RoundTrip{"Sine", Signal(1, 5000, [](std::size_t f, int) { return Sine(f, 440, 20000); }),
                  512, 35},
        RoundTrip{"QuietSine",
                  Signal(1, 5000, [](std::size_t f, int) { return Sine(f, 220, 300); }), 512, 40},
        RoundTrip{
            "StereoSines",
            Signal(2, 5000,
                   [](std::size_t f, int c) { return Sine(f, c ? 660 : 330, c ? 9000 : 25000); }),
            1024, 35},
        // Lengths around a 25-frame block: one frame, a block short of one, whole, one over.
        RoundTrip{"OneFrame", Signal(1, 1, [](auto, int) { return 1234.0; }), 16, 100},
        RoundTrip{"TwoFrames", Signal(1, 2, [](std::size_t f, int) { return f ? -500.0 : 700.0; }),
                  16, 15},
        RoundTrip{"BlockLessOne",
                  Signal(1, 24, [](std::size_t f, int) { return Sine(f, 900, 8000); }), 16, 30},
        RoundTrip{"WholeBlocks",
                  Signal(1, 75, [](std::size_t f, int) { return Sine(f, 900, 8000); }), 16, 30},
        RoundTrip{"BlockAndOne",
                  Signal(1, 26, [](std::size_t f, int) { return Sine(f, 900, 8000); }), 16, 30},
        RoundTrip{
            "StereoOddLength",
            Signal(2, 27, [](std::size_t f, int c) { return Sine(f, 900, c ? -8000 : 8000); }), 32,
            30},
        // A jump right at a block's start: the new block's header takes it whole.
        RoundTrip{"JumpAtABlockBoundary",
                  Signal(1, 100,
                         [](std::size_t f, int) {
                           return Sine(f, 900, 8000) + (f < 25 ? -12000 : 12000);
                         }),
                  16, 30}),
    [](const auto& p) { return std::string(p.param.name); });

struct BadWav {
  const char* name;
  // A std::string because the bytes contain zeros, at which a C string would end.
  std::string bytes;
  const char* message;  // what the error must say after the file name
  friend void PrintTo(const BadWav& c, std::ostream* os) { *os << c.name; }
};

class WavErrors : public testing::TestWithParam<BadWav> {};

TEST_P(WavErrors, NameTheFileAndWhatIsWrong) {
  try {
    (void)DecodeWav(GetParam().bytes, "sounds/bad.wav");
    FAIL() << "no error";
  } catch (const ContentError& e) {
    // The whole text is compared, so an added or missing word in the decoder's message fails the
    // case.
    EXPECT_EQ(std::string(e.what()), std::string("[sounds/bad.wav] ") + GetParam().message);
  }
}

const std::string kData = Chunk("data", std::string(8, '\0'));
// A mono IMA ADPCM block of 16 bytes: sample 0 at step index `index`, then 24 codes of 0.
std::string AdpcmBlock(int index) {
  return U16(0) + std::string(1, static_cast<char>(index)) + std::string(13, '\0');
}
const std::string kAdpcmBlock = Chunk("data", AdpcmBlock(0));

INSTANTIATE_TEST_SUITE_P(
    Wav, WavErrors,
    testing::Values(
        BadWav{"NotRiff", "OggS and some bytes", "header: not a WAV file (no RIFF/WAVE header)"},
        BadWav{"Empty", "", "header: not a WAV file (no RIFF/WAVE header)"},
        BadWav{"TornChunk", Riff(Fmt(1, 1, 22050, 16) + "data" + U32(100) + "xy"),
               "data: chunk runs past the end of the file"},
        BadWav{"NoFormat", Riff(kData), "fmt: missing"},
        BadWav{"NoData", Riff(Fmt(1, 1, 22050, 16)), "data: missing"},
        BadWav{"Float", Riff(Fmt(3, 1, 22050, 32) + kData),
               "fmt: only PCM or IMA ADPCM is supported (format tag 3)"},
        BadWav{"TwentyFourBit", Riff(Fmt(1, 1, 22050, 24) + kData),
               "fmt: only 8- or 16-bit samples are supported (24 bits)"},
        BadWav{"Surround", Riff(Fmt(1, 6, 22050, 16) + kData),
               "fmt: only mono or stereo is supported (6 channels)"},
        BadWav{"ZeroRate", Riff(Fmt(1, 1, 0, 16) + kData), "fmt: sample rate 0 Hz is out of range"},
        BadWav{"NoSamples", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", "")),
               "data: the sound has no samples"},
        // IMA ADPCM: mono blocks of 16 bytes hold 25 frames, stereo blocks of 32 bytes too.
        BadWav{"AdpcmNotFourBits", Riff(AdpcmFmt(1, 16, 25, 3) + kAdpcmBlock),
               "fmt: IMA ADPCM has 4 bits a sample (the file says 3)"},
        BadWav{"AdpcmNoSamplesPerBlock", Riff(AdpcmFmt(1, 16, 25, 4, 0) + kAdpcmBlock),
               "fmt: chunk is too short for IMA ADPCM (no samples per block)"},
        BadWav{"AdpcmBlockAllHeader", Riff(AdpcmFmt(1, 4, 1) + kAdpcmBlock),
               "fmt: an IMA ADPCM block of 4 bytes does not hold a 4-byte header and whole 4-byte "
               "words for 1 channel(s)"},
        BadWav{"AdpcmStereoBlockOfHalfWords", Riff(AdpcmFmt(2, 20, 7) + kAdpcmBlock),
               "fmt: an IMA ADPCM block of 20 bytes does not hold a 4-byte header and whole 4-byte "
               "words for 2 channel(s)"},
        BadWav{"AdpcmSamplesPerBlockWrong", Riff(AdpcmFmt(1, 16, 24) + kAdpcmBlock),
               "fmt: 24 samples per block do not fit a block of 16 bytes (it holds 25)"},
        BadWav{"AdpcmThreeChannels", Riff(AdpcmFmt(3, 48, 25) + kAdpcmBlock),
               "fmt: only mono or stereo is supported (3 channels)"},
        BadWav{"AdpcmNoChannels", Riff(AdpcmFmt(0, 16, 25) + kAdpcmBlock),
               "fmt: only mono or stereo is supported (0 channels)"},
        BadWav{"AdpcmNoData", Riff(AdpcmFmt(1, 16, 25)), "data: missing"},
        BadWav{"AdpcmEmptyData", Riff(AdpcmFmt(1, 16, 25) + Chunk("data", "")),
               "data: the sound has no samples"},
        BadWav{"AdpcmStepIndexOutOfRange",
               Riff(AdpcmFmt(1, 16, 25) +
                    Chunk("data", std::string(16, '\0') + AdpcmBlock(89) + AdpcmBlock(0))),
               "data: IMA ADPCM block 2, channel 1: step index 89 is out of range (0 to 88)"},
        BadWav{"AdpcmRightStepIndexOutOfRange",
               Riff(AdpcmFmt(2, 32, 25) +
                    Chunk("data", std::string(4, '\0') + AdpcmBlock(200).substr(0, 4) +
                                      std::string(24, '\0'))),
               "data: IMA ADPCM block 1, channel 2: step index 200 is out of range (0 to 88)"},
        BadWav{"AdpcmLastBlockCutInItsHeader",
               Riff(AdpcmFmt(1, 16, 25) + Chunk("data", AdpcmBlock(0) + std::string(3, '\0'))),
               "data: the last IMA ADPCM block ends inside its header (3 bytes)"},
        BadWav{"AdpcmLastBlockCutBetweenChannels",
               Riff(AdpcmFmt(2, 32, 25) + Chunk("data", std::string(32 + 12, '\0'))),
               "data: the last IMA ADPCM block ends between the channels' words (12 bytes)"},
        BadWav{"AdpcmFactPastTheData",
               Riff(AdpcmFmt(1, 16, 25) + Chunk("fact", U32(26)) + kAdpcmBlock),
               "fact: counts 26 frames but the data holds 25"},
        BadWav{"AdpcmFactShortOfTheLastBlock",
               Riff(AdpcmFmt(1, 16, 25) + Chunk("fact", U32(25)) +
                    Chunk("data", AdpcmBlock(0) + AdpcmBlock(0))),
               "fact: counts 25 frames but the data holds 50"},
        BadWav{"AdpcmFactTooShort", Riff(AdpcmFmt(1, 16, 25) + Chunk("fact", "ab") + kAdpcmBlock),
               "fact: chunk is too short"}),
    [](const auto& p) { return std::string(p.param.name); });

// An encoder that does not pad ends the data inside the last block: its whole samples count. With
// a "fact" chunk the padding of a full last block is cut off instead.
TEST(Wav, AShortOrPaddedLastAdpcmBlockGivesTheSoundsLength) {
  const std::string twoBlocks = AdpcmBlock(30) + AdpcmBlock(30);
  const Pcm whole = DecodeWav(Riff(AdpcmFmt(1, 16, 25) + Chunk("data", twoBlocks)), "a.wav");
  ASSERT_EQ(whole.frames(), 50u);
  // 4 header bytes and 3 bytes of codes: the header's sample and 6 more.
  const Pcm shortLast =
      DecodeWav(Riff(AdpcmFmt(1, 16, 25) + Chunk("data", twoBlocks.substr(0, 23))), "a.wav");
  EXPECT_EQ(shortLast.samples,
            std::vector<std::int16_t>(whole.samples.begin(), whole.samples.begin() + 32));
  const Pcm trimmed = DecodeWav(
      Riff(AdpcmFmt(1, 16, 25) + Chunk("fact", U32(30)) + Chunk("data", twoBlocks)), "a.wav");
  EXPECT_EQ(trimmed.samples,
            std::vector<std::int16_t>(whole.samples.begin(), whole.samples.begin() + 30));
  // Stereo: the headers and one word of each channel, 8 frames after the headers' one.
  const Pcm stereo =
      DecodeWav(Riff(AdpcmFmt(2, 32, 25) + Chunk("data", std::string(32 + 16, '\0'))), "s.wav");
  EXPECT_EQ(stereo.frames(), 25u + 9u);
}

TEST(Wav, APcmFileKeepsEveryFrameWhateverItsFactChunkSays) {
  const Pcm in = Tone(0.01);
  const std::string pcm = EncodeWav(in);
  const std::string withFact = Riff(Fmt(1, 1, 22050, 16) + Chunk("fact", U32(3)) + pcm.substr(36));
  EXPECT_EQ(DecodeWav(withFact, "old.wav").samples, in.samples);
}

TEST(Clips, LoadsEveryWavOfTheFolderByStem) {
  SoundFolder folder;
  folder.WriteTone("Hit_1.wav", 0.2);
  folder.WriteTone("monster-1.WAV", 0.5);
  folder.Write("readme.txt", "not a sound");
  folder.WriteTone("extra/deeper.wav", 0.1);  // only the folder itself is read

  const Clips clips = Clips::Load(folder.path());
  // The capital .WAV is accepted as an extension, while the text file and the sound in the
  // subfolder leave no entry.
  EXPECT_EQ(clips.Names(), (std::vector<std::string>{"Hit_1", "monster-1"}));
  ASSERT_TRUE(clips.Find("Hit_1"));
  EXPECT_EQ(clips.Find("Hit_1")->name(), "Hit_1");
  EXPECT_FLOAT_EQ(clips.Find("Hit_1")->length(), 0.2f);
  // Names are exact: no case folding, no extension.
  EXPECT_EQ(clips.Find("hit_1"), nullptr);
  EXPECT_EQ(clips.Find("Hit_1.wav"), nullptr);
  EXPECT_EQ(clips.Find(""), nullptr);
}

TEST(Clips, LengthCountsFramesNotSamples) {
  SoundFolder folder;
  // Half a second at 44100 Hz is 22050 frames but 44100 stereo samples; dividing samples by the
  // rate would give 1.0 s.
  folder.Write("stereo.wav", EncodeWav(Tone(0.5, 44100, 2)));
  EXPECT_FLOAT_EQ(Clips::Load(folder.path()).Find("stereo")->length(), 0.5f);
}

TEST(Clips, ABrokenFileStopsTheLoadNamingIt) {
  SoundFolder folder;
  folder.WriteTone("good.wav", 0.1);
  // Four bytes are too few for a RIFF/WAVE header. The good file beside it does not rescue the
  // load.
  const auto bad = folder.Write("broken.wav", "RIFF");
  try {
    (void)Clips::Load(folder.path());
    FAIL() << "no error";
  } catch (const ContentError& e) {
    // Only the start of the message is looked for, with the full path; the wording after it is
    // covered by the WavErrors cases.
    EXPECT_NE(std::string(e.what()).find("[" + bad.string() + "] header"), std::string::npos)
        << e.what();
  }
}

TEST(Clips, TwoFilesOfOneClipNameAreRejected) {
  SoundFolder folder;
  folder.WriteTone("laser.wav", 0.1);
  // On a case-sensitive file system these are two files with the same stem, and picking either one
  // silently would hide the other.
  folder.WriteTone("laser.WAV", 0.2);
  EXPECT_THROW((void)Clips::Load(folder.path()), ContentError);
}

TEST(Clips, AMissingFolderIsAContentErrorNamingIt) {
  const auto missing = std::filesystem::temp_directory_path() / "pw-audio-no-such-folder";
  try {
    (void)Clips::Load(missing);
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.what()), "[" + missing.string() + "] the sound folder does not exist");
  }
}

// The committed sounds: every name the game plays, in the format the generator writes.
TEST(GameSounds, EveryNameTheGamePlaysIsThere) {
  const Clips clips = Clips::Load(PW_SOUNDS_DIR);
  for (const char* name : {"craft", "wooden_hit", "monster-1", "fart", "collect_loot",
                           "button_appears", "laser", "Hit_1"}) {
    SCOPED_TRACE(name);
    auto clip = clips.Find(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->pcm().sampleRate, 22050);
    EXPECT_EQ(clip->pcm().channels, 1);
    EXPECT_LT(clip->length(), 1.5f);  // effects are short
  }
  auto menu = clips.Find("menu");
  ASSERT_TRUE(menu);
  EXPECT_GE(menu->length(), 16.0f);
  EXPECT_LE(menu->length(), 30.0f);
  EXPECT_EQ(menu->pcm().sampleRate, 22050);
  EXPECT_EQ(menu->pcm().channels, 1);
}

// The music is most of the game's download: it ships as IMA ADPCM, 4 bits a sample.
TEST(GameSounds, TheMusicShipsAtFourBitsASample) {
  const std::filesystem::path file = std::filesystem::path(PW_SOUNDS_DIR) / "menu.wav";
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 22u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[20]) | static_cast<unsigned char>(bytes[21]) << 8,
            0x11);  // the format tag
  const Pcm pcm = DecodeWav(bytes, file.string());
  // A byte a frame would be 8 bits; block headers and the container add well under 2%.
  EXPECT_LT(static_cast<double>(bytes.size()), 0.51 * static_cast<double>(pcm.frames()));
}

TEST(GameSounds, MusicJoinsItsEndToItsStartWithoutAClick) {
  const auto menu = Clips::Load(PW_SOUNDS_DIR).Find("menu");
  ASSERT_TRUE(menu);
  const auto& s = menu->pcm().samples;
  // The step across the seam must look like any step inside the music.
  std::vector<int> steps;
  // Samples are widened to int before the subtraction, so even a step from -32768 to 32767 does
  // not overflow.
  for (std::size_t i = 1; i < s.size(); ++i)
    steps.push_back(std::abs(s[i] - s[i - 1]));
  // Puts the 99th percentile step in its sorted place without sorting the rest; with 1000 steps
  // that is index 990. A percentile is used and not the largest step, so a single sharp jump in
  // the music cannot loosen the limit for the seam.
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100),
                   steps.end());
  const int p99 = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::abs(s.front() - s.back()), p99);
}

}  // namespace
}  // namespace engine
