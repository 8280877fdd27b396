// packwarden-artgen: turns the text sources of our pixel art into the sprite sheets and animator
// controllers that the game loads.
//
//   packwarden-artgen [--art DIR] [--out DIR] [--preview PNG [--preview-scale N] [--preview-only
//   TEXT]]
//
// Reads DIR/palette.pal and DIR/*.art (default content/art), writes OUT/sprites/<sheet>.png and
// .json and OUT/anim/<figure>.controller.json (default OUT: content). --preview also writes a
// contact sheet of everything, scaled up, for looking at the art.
//
// Exit codes: 0 done (or --help); 1 a file cannot be written; 2 a source is malformed (the message
// names the file and line) or the command line is wrong.

#include <SDL.h>
#include <SDL_image.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "art_build.h"
#include "art_source.h"
#include "png_file.h"
#include "preview.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWriteFailed = 1;
constexpr int kBadSource = 2;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot write the file");
}

void WriteAll(const artgen::Built& built, const fs::path& out) {
  const fs::path sprites = out / "sprites", anim = out / "anim";
  std::error_code ec;
  fs::create_directories(sprites, ec);
  fs::create_directories(anim, ec);
  for (const auto& sheet : built.sheets) {
    artgen::SavePng((sprites / (sheet.name + ".png")).string(), sheet.width, sheet.height,
                    sheet.pixels);
    WriteText(sprites / (sheet.name + ".json"), artgen::SheetJson(sheet));
  }
  for (const auto& figure : built.figures)
    WriteText(anim / (figure.name + ".controller.json"), artgen::ControllerJson(figure));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds the sprite sheets and animator controllers from the art sources."};
  std::string art = "content/art", out = "content", preview;
  app.add_option("--art", art, "folder of palette.pal and the .art sources");
  app.add_option("--out", out, "content folder to write sprites/ and anim/ into");
  artgen::PreviewOptions look;
  app.add_option("--preview", preview, "also write a contact sheet PNG of all the art");
  app.add_option("--preview-scale", look.scale, "pixels per art pixel in the preview (4)")
      ->check(CLI::Range(1, 16));
  app.add_option("--preview-only", look.only, "preview only names that contain this text");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11's own codes (109 and such) are not ours.
    return app.exit(e) == 0 ? 0 : kBadSource;
  }

  artgen::Built built;
  try {
    built = artgen::Build(artgen::LoadFolder(art));
  } catch (const artgen::ArtError& e) {
    std::fprintf(stderr, "packwarden-artgen: %s\n", e.what());
    return kBadSource;
  }

  IMG_Init(IMG_INIT_PNG);
  int code = 0;
  try {
    WriteAll(built, out);
    if (!preview.empty()) {
      const artgen::Picture p = artgen::RenderPreview(built, look);
      artgen::SavePng(preview, p.width, p.height, p.pixels);
    }
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "packwarden-artgen: %s\n", e.what());
    code = kWriteFailed;
  }
  IMG_Quit();
  return code;
}
