// packwarden-sfxgen: writes the game's sounds as WAV files (mono, 22050 Hz): effects as 16-bit
// PCM, the music as IMA ADPCM (clip_file.h says where the line is).
//
//   packwarden-sfxgen OUT_DIR      write every sound into OUT_DIR (created if missing)
//
// The committed files in content/sounds are this program's output; after changing a sound, run it
// with content/sounds and commit both. A test checks that they never drift apart.
//
// Exit codes: 0 done (or --help); 1 a file cannot be written; 2 a wrong command line.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/audio/wav.h"
#include "tools/sfxgen/clip_file.h"
#include "tools/sfxgen/sounds.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: packwarden-sfxgen OUT_DIR\n";
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // An option is no folder name: "--frob" must not become a folder of that name.
  if (argc != 2 || argv[1][0] == '-') {
    if (argc == 2) std::fprintf(stderr, "packwarden-sfxgen: unknown option %s\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "packwarden-sfxgen: cannot create %s: %s\n", out.c_str(),
                 ec.message().c_str());
    return 1;
  }
  for (const sfx::NamedSound& s : sfx::AllSounds()) {
    const sfx::ClipFile clip = sfx::EncodeClip(s.sound);
    const std::filesystem::path file = out / (s.name + ".wav");
    std::ofstream f(file, std::ios::binary);
    f.write(clip.bytes.data(), static_cast<std::streamsize>(clip.bytes.size()));
    if (!f) {
      std::fprintf(stderr, "packwarden-sfxgen: cannot write %s\n", file.c_str());
      return 1;
    }
    const double seconds = static_cast<double>(clip.pcm.size()) / sfx::kRate;
    if (clip.adpcm) {
      // What the player hears, against what was made: the check by ear, in numbers.
      const engine::Pcm heard = engine::DecodeWav(clip.bytes, file.string());
      std::printf("%s  %.2f s  IMA ADPCM, %.1f dB signal to noise\n", file.c_str(), seconds,
                  sfx::SnrDb(clip.pcm, heard.samples));
    } else {
      std::printf("%s  %.2f s\n", file.c_str(), seconds);
    }
  }
  return 0;
}
