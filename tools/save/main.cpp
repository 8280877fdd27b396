// packwarden-save: look inside a save file, or make one, without starting the game.
//
//   packwarden-save dump FILE                     print the save as canonical JSON
//   packwarden-save write JSON OUT [--library N]  write a save from such JSON
//
// Exit codes: 0 done; 1 a file cannot be opened, read or written, or the save cannot be decoded;
// 2 the command line is wrong, or the JSON is malformed or does not describe a save.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

#include "engine/core/storage.h"
#include "nrbf/file.h"
#include "nrbf/format.h"
#include "nrbf/game_save.h"
#include "nrbf/json.h"

namespace {

constexpr int kFailed = 1;
constexpr int kBadJson = 2;  // and a wrong command line

int Report(const std::string& where, const std::string& what, int code) {
  std::fprintf(stderr, "packwarden-save: %s: %s\n", where.c_str(), what.c_str());
  return code;
}

// File errors already name the path.
int Report(const std::system_error& e) {
  std::fprintf(stderr, "packwarden-save: %s\n", e.what());
  return kFailed;
}

int Dump(const std::string& file) {
  std::string json;
  try {
    json = nrbf::ToJson(nrbf::ReadGameSave(nrbf::ReadFileBytes(file)));
  } catch (const std::system_error& e) {
    return Report(e);
  } catch (const nrbf::FormatError& e) {
    return Report(file, e.what(), kFailed);
  }
  if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
    return Report("stdout", "write failed", kFailed);
  }
  return 0;
}

int Write(const std::string& jsonFile, const std::string& out, const std::string& library) {
  std::vector<std::uint8_t> text;
  try {
    text = nrbf::ReadFileBytes(jsonFile);
  } catch (const std::system_error& e) {
    return Report(e);
  }
  std::vector<std::uint8_t> bytes;
  try {
    const nrbf::GameSave save =
        nrbf::FromJson(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    bytes = nrbf::WriteGameSave(save, library);
  } catch (const nrbf::JsonError& e) {
    return Report(jsonFile, e.what(), kBadJson);
  } catch (const std::invalid_argument& e) {
    return Report(jsonFile, e.what(), kBadJson);
  }
  try {
    engine::Storage::WriteAtomic(out, bytes);
  } catch (const std::system_error& e) {
    return Report(e);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Read and write Packwarden save files (gamesave.dat)."};
  app.footer(
      "Exit codes: 0 done; 1 a file cannot be opened, read or written, or the save cannot be "
      "decoded; 2 the command line is wrong, or the JSON is malformed or does not describe a "
      "save.");
  app.require_subcommand(1);

  std::string dumpFile;
  CLI::App* dump = app.add_subcommand("dump", "Print the content of a save file as canonical JSON");
  dump->add_option("FILE", dumpFile, "Save file to read")->required();

  std::string jsonFile;
  std::string outFile;
  std::string library(nrbf::kDefaultLibrary);
  CLI::App* write = app.add_subcommand("write", "Write a save file from canonical JSON");
  write->add_option("JSON", jsonFile, "JSON file, in the form dump prints")->required();
  write->add_option("OUT", outFile, "Save file to create or replace")->required();
  write->add_option("--library", library, "Library display name written into the file")
      ->capture_default_str();

  if (argc > 1 && argv[1][0] != '-' && std::string(argv[1]) != "dump" &&
      std::string(argv[1]) != "write")
    return Report(argv[1], "not a command; expected dump or write (see --help)", kBadJson);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11's own codes (106 and such) are not ours: a wrong command line is 2, --help is 0.
    return app.exit(e) == 0 ? 0 : kBadJson;
  }
  try {
    if (*dump) return Dump(dumpFile);
    return Write(jsonFile, outFile, library);
  } catch (const std::exception& e) {
    return Report("error", e.what(), kFailed);
  }
}
