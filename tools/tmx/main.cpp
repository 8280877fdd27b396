// packwarden-tmx: the XML twin of a Tiled JSON map or tileset, for authors who keep their maps in
// the editor's own format and for the tests that play the game from such twins.
//
//   packwarden-tmx IN.tmj OUT.tmx [--data csv|base64|zlib|gzip|zstd|mixed] [--tileset-ext .tsx]
//   packwarden-tmx IN.tsj OUT.tsx
//
// Exit codes: 0 written; 1 a file cannot be read or written; 2 the command line is wrong or the
// input is not a map or tileset this tool converts.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "engine/core/storage.h"
#include "tmx_writer.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the .tmx twin of a .tmj map, or the .tsx twin of a .tsj tileset"};
  std::string in, out;
  tmx::Options options;
  app.add_option("in", in, "The .tmj map or .tsj tileset")->required();
  app.add_option("out", out, "The .tmx or .tsx file to write")->required();
  app.add_option("--data", options.data,
                 "Tile layer format: csv, base64, zlib, gzip, zstd, or mixed (each in turn)")
      ->check([](const std::string& v) {
        return tmx::IsLayerFormat(v) ? std::string() : "unknown layer format " + v;
      });
  app.add_option("--tileset-ext", options.tilesetExtension,
                 "Rename the map's external tilesets to this extension (.tsx)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;  // --help is no fault
  }
  try {
    const nlohmann::json doc = engine::ReadContentJson(in);
    const bool tileset = doc.value("type", "map") == "tileset";
    engine::Storage::WriteAtomic(out,
                                 tileset ? tmx::TilesetToXml(doc) : tmx::MapToXml(doc, options));
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "packwarden-tmx: %s\n", e.what());
    return 2;
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "packwarden-tmx: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "packwarden-tmx: [%s] %s\n", in.c_str(), e.what());
    return 2;
  }
  return 0;
}
