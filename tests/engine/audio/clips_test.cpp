/*
 * Checks WAV encoding and decoding, the loading of a folder into Clips, and the game's own sounds.
 * The string helpers nest: U16 and U32 write numbers, Fmt and Chunk build chunks from them, and
 * Riff wraps the chunks into a file for DecodeWav. The folder tests write real files through
 * SoundFolder and load them back from disk. Where an error must name its file, the test compares
 * the text of the ContentError and not just its type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
  // Lowest byte first: 100 becomes the bytes 64 00 00 00 in hexadecimal.
  for (int i = 0; i < 4; ++i)
    s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
std::string U16(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// Builds a whole format chunk with its 16-byte body. The block size and byte rate are worked out
// from the other fields, so a case that passes one odd value still has a consistent header: mono
// 16-bit at 22050 Hz gives a block of 2 bytes and 44100 bytes per second.
std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const auto block = static_cast<std::uint16_t>(channels * bits / 8);
  return "fmt " + U32(16) + U16(tag) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) +
         U16(bits);
}
// Writes the true size of the body and adds no pad byte after an odd one; a caller that puts
// another chunk behind it must add the pad itself.
std::string Chunk(std::string_view id, std::string_view body) {
  return std::string(id) + U32(static_cast<std::uint32_t>(body.size())) + std::string(body);
}
// The size field leaves out the "RIFF" tag and itself but counts the four bytes of "WAVE", hence
// the 4.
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

// A sound data chunk of eight zero bytes, shared by the cases whose fault lies in the format, so
// that the data cannot be what is refused.
const std::string kData = Chunk("data", std::string(8, '\0'));

// TornChunk writes its data header by hand, claiming 100 bytes where two follow, because Chunk can
// only state true sizes. The function at the end turns each case's name into part of the test's
// name, so names must be unique and made of letters, digits or underscores.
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
               "fmt: only uncompressed PCM is supported (format tag 3)"},
        BadWav{"TwentyFourBit", Riff(Fmt(1, 1, 22050, 24) + kData),
               "fmt: only 8- or 16-bit samples are supported (24 bits)"},
        BadWav{"Surround", Riff(Fmt(1, 6, 22050, 16) + kData),
               "fmt: only mono or stereo is supported (6 channels)"},
        BadWav{"ZeroRate", Riff(Fmt(1, 1, 0, 16) + kData), "fmt: sample rate 0 Hz is out of range"},
        BadWav{"NoSamples", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", "")),
               "data: the sound has no samples"}),
    [](const auto& p) { return std::string(p.param.name); });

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
    // Stops the test before the null pointer would be used below; the trace adds the name of the
    // missing sound to the failure.
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->pcm().sampleRate, 22050);
    EXPECT_EQ(clip->pcm().channels, 1);
    EXPECT_LT(clip->length(), 1.5f);  // effects are short
  }
  auto menu = clips.Find("menu");
  ASSERT_TRUE(menu);
  EXPECT_GE(menu->length(), 16.0f);
  EXPECT_LE(menu->length(), 30.0f);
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
