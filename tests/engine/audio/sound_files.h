/*
 * Makes the audio input of the tests: Tone builds samples in memory, and SoundFolder puts them on
 * disk as WAV files, or writes raw bytes as given. The folder lives exactly as long as its object,
 * which clears leftovers of an earlier run when it is made and removes the folder when it goes.
 */
#pragma once
// Sound files for tests: a fresh folder per test, and WAV files written into it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/audio/wav.h"

namespace engine::test {

/// A plain square-ish tone: loud enough to tell from silence, exact in length.
inline Pcm Tone(double seconds, int rate = 22050, int channels = 1) {
  Pcm pcm{rate, channels, {}};
  // Part frames are dropped: 0.01 s at 11025 Hz is 110.25, so 110 frames.
  const auto frames = static_cast<std::size_t>(seconds * rate);
  pcm.samples.resize(frames * static_cast<std::size_t>(channels));
  // The sign flips every 25 samples, counted across channels. In mono at 22050 Hz that is a period
  // of 50 samples, or 441 Hz.
  for (std::size_t i = 0; i < pcm.samples.size(); ++i)
    pcm.samples[i] = static_cast<std::int16_t>((i / 25) % 2 ? 8000 : -8000);
  return pcm;
}

class SoundFolder {
 public:
  SoundFolder() {
    // Null when no test is running, so a SoundFolder must be created inside a test.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("pw-audio-") + info->test_suite_name() + "." + info->name();
    // Names of parameterised tests contain slashes, which would otherwise turn into nested
    // folders.
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~SoundFolder() { std::filesystem::remove_all(path_); }
  SoundFolder(const SoundFolder&) = delete;
  SoundFolder& operator=(const SoundFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  std::filesystem::path Write(std::string_view fileName, std::string_view bytes) const {
    const std::filesystem::path file = path_ / fileName;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller gets the path.
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  std::filesystem::path WriteTone(std::string_view fileName, double seconds) const {
    return Write(fileName, EncodeWav(Tone(seconds)));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::test
