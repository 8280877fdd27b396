/*
 * Each entry turns raw bytes into the text or scratch files its parser takes, runs the parser and,
 * where refusal is signalled by an exception, swallows that one type. Another exception escapes,
 * and a failed round trip or broken promise hits __builtin_trap, so both end the process visibly.
 * Entries that need files share one folder per process and overwrite or delete what the previous
 * input left, because one process may run many inputs. They therefore rely on inputs running one
 * after another.
 */
#include "fuzz/entries.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/input_script.h"
#include "app/options.h"
#include "art_build.h"
#include "art_source.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/wav.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture.h"
#include "engine/services/remote_config.h"
#include "engine/tilemap/tiled_map.h"
#include "game/factory/definition_loader.h"
#include "game/units/wallet.h"
#include "nrbf/format.h"
#include "nrbf/game_save.h"
#include "nrbf/json.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

std::string_view Text(Input data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// A folder of this process for inputs that the code under test reads from files.
const fs::path& Scratch() {
  // Runs on the first call only; the process id in the name keeps fuzzers running side by side
  // from overwriting each other's files.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("pw-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The input before a line "//NAME" and the rest after it (nothing when there is no such line).
std::pair<std::string_view, std::optional<std::string_view>> Split(std::string_view text,
                                                                   std::string_view name) {
  // The newlines on both sides belong to the separator, so one at the very start of the input is
  // not recognised. "a\n//art\nb" splits at 1 with a separator of 7 characters, giving "a" and
  // "b". A separator that ends the input gives an empty second part, not nullopt.
  const std::string line = "\n//" + std::string(name) + "\n";
  const auto at = text.find(line);
  if (at == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, at), text.substr(at + line.size())};
}

// The messages of refused inputs would bury the fuzzer's own.
void Quiet() {
  // The comma gives the call a value to initialise a static with, so the level is set once per
  // process.
  static const bool once = (engine::log::SetConsoleLevel(engine::log::Level::kOff), true);
  (void)once;
}

// "%41" and "+" as a page's address decodes them.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast matters: isxdigit is undefined for negative values, which a plain char above 127
    // can have.
    const auto hex = [&](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2])) {
      // Both digits were checked first, so stoi cannot throw here: "41" in base 16 is 65, 'A'. A
      // cut-off "%4" or a bad "%zz" fails the check and is copied as it stands.
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void Save(Input data) {
  try {
    const nrbf::GameSave save = nrbf::ReadGameSave({data.data(), data.size()});
    // What the decoder accepts must print, parse back to the same save and write again.
    const std::string json = nrbf::ToJson(save);
    const nrbf::GameSave again = nrbf::FromJson(json);
    // Comparing the printed texts covers every field that ToJson prints without needing equality
    // on GameSave.
    if (nrbf::ToJson(again) != json) __builtin_trap();
    (void)nrbf::WriteGameSave(again, nrbf::kDefaultLibrary);
  } catch (const nrbf::FormatError&) {
  }
}

void TiledMap(Input data) {
  std::string_view map = Text(data);
  constexpr std::string_view kSplit = "\n//tileset\n";
  const fs::path dir = Scratch() / "maps";
  fs::create_directories(dir);
  // An input that opens with '<' is read as the editor's XML (.tmx, .tsx), else as its JSON.
  const auto xml = [](std::string_view text) { return text.starts_with('<'); };
  // Both names go, or a map could load the tileset of an earlier input and the result would depend
  // on the order of inputs.
  fs::remove(dir / "set.tsj");
  fs::remove(dir / "set.tsx");
  if (const auto at = map.find(kSplit); at != std::string_view::npos) {
    const std::string_view tileset = map.substr(at + kSplit.size());
    WriteFile(dir / (xml(tileset) ? "set.tsx" : "set.tsj"), tileset);
    map = map.substr(0, at);
  }
  try {
    (void)engine::ParseTiledMap(map, dir / (xml(map) ? "map.tmx" : "map.tmj"));
  } catch (const engine::ContentError&) {
  }
}

void Definition(Input data) {
  const fs::path dir = Scratch() / "defs";
  fs::create_directories(dir / "units");
  // The fixed name makes each input replace the last, so definitions do not pile up in the folder.
  WriteFile(dir / "units" / "fuzzed.json", Text(data));
  const engine::SpriteLibrary sprites;
  const game::UnitTemplates templates;
  try {
    (void)game::LoadDefinitions(dir, {sprites, templates}, std::make_shared<game::Wallet>());
  } catch (const engine::ContentError&) {
  }
}

void Controller(Input data) {
  try {
    (void)engine::ParseAnimatorController(Text(data), "fuzzed.controller.json",
                                          [](std::string_view name) {
                                            // Any name gets a fresh sprite, so the lookup itself
                                            // never fails and parsing can go on past sprite
                                            // references.
                                            auto s = std::make_shared<engine::Sprite>();
                                            s->name = std::string(name);
                                            return s;
                                          });
  } catch (const engine::ContentError&) {
  }
}

void Replay(Input data) {
  std::istringstream in{std::string(Text(data))};
  try {
    for (const app::ScriptedEvent& e : app::ParseInputScript(in, "fuzzed.jsonl"))
      (void)app::FormatScriptedEvent(e);
  } catch (const app::ScriptError&) {
  }
}

// There is no try here: a malformed file has to be coped with without throwing.
void RemoteConfig(Input data) {
  Quiet();
  const fs::path file = Scratch() / "remote_config.json";
  WriteFile(file, Text(data));
  engine::services::RemoteConfig config(file, true);
  config.SetDefaults({{"number", 1}, {"text", "a"}});
  config.FetchAndActivate();
  config.Tick();
  // Each value is read both as a number and as text whatever its type, such as the default "a" as
  // a long. The last two keys have no default.
  for (const char* key : {"number", "text", "missing", ""}) {
    const engine::services::ConfigValue value = config.GetValue(key);
    (void)value.LongValue();
    (void)value.Text();
  }
}

void Prefs(Input data) {
  Quiet();
  const fs::path dir = Scratch() / "prefs";
  fs::create_directories(dir);
  engine::Storage::SetRoot(dir);
  WriteFile(dir / "prefs.json", Text(data));
  // Drops what an earlier input loaded, so it must follow SetRoot and the write for the reads
  // below to see this file.
  engine::PlayerPrefs::Unload();
  (void)engine::PlayerPrefs::GetInt("ads", 7);
  (void)engine::PlayerPrefs::HasKey("");
  engine::PlayerPrefs::SetInt("fuzzed", -1);
  engine::PlayerPrefs::DeleteKey("ads");
  // What was written reads back.
  engine::PlayerPrefs::Unload();
  // The Unload just before means that -1 has to come from storage and not from memory.
  if (engine::PlayerPrefs::GetInt("fuzzed") != -1) __builtin_trap();
}

void ArtSource(Input data) {
  const auto [palette, art] = Split(Text(data), "art");
  try {
    artgen::ArtSource source;
    // The palette goes in before ParseArt receives the same source. Without an art part, Build
    // runs on the palette alone.
    source.palette = artgen::ParsePalette("fuzzed.pal", palette);
    if (art) artgen::ParseArt("fuzzed.art", *art, source);
    (void)artgen::Build(source);
  } catch (const artgen::ArtError&) {
  }
}

void Wav(Input data) {
  try {
    const engine::Pcm pcm = engine::DecodeWav(Text(data), "fuzzed.wav");
    const engine::Pcm again = engine::DecodeWav(engine::EncodeWav(pcm), "again.wav");
    // Compares decoded sound, not file bytes, so the input need not be laid out as EncodeWav would
    // write it.
    if (again.sampleRate != pcm.sampleRate || again.channels != pcm.channels ||
        again.samples != pcm.samples)
      __builtin_trap();
  } catch (const engine::ContentError&) {
  }
}

void Png(Input data) {
  const fs::path file = Scratch() / "picture.png";
  WriteFile(file, Text(data));
  try {
    const auto [width, height] = engine::Texture::DecodeSize(file);
    // A picture without a positive size must be refused by an exception, not returned.
    if (width <= 0 || height <= 0) __builtin_trap();
  } catch (const engine::ContentError&) {
  }
}

void SpriteSheet(Input data) {
  Quiet();
  const auto [index, image] = Split(Text(data), "image");
  const fs::path dir = Scratch() / "sprites";
  fs::create_directories(dir);
  if (image)
    WriteFile(dir / "sheet.png", *image);
  else
    fs::remove(dir / "sheet.png");
  WriteFile(dir / "sheet.json", index);
  try {
    engine::SpriteLibrary sprites;
    sprites.LoadSheet(dir / "sheet.json", nullptr);
    // Names and Find must agree: each listed name has to lead to a sprite.
    for (const std::string& name : sprites.Names())
      if (sprites.Find(name) == nullptr) __builtin_trap();
  } catch (const engine::ContentError&) {
  }
}

void Query(Input data) {
  // As the page does: each "key=value" of the query is "--key value", "key" alone "--key".
  std::vector<std::string> args{"packwarden"};
  std::string_view query = Text(data);
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    // Without a further '&', find gives npos and min turns it into the whole rest.
    const size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    // Steps over the '&' too, capped because remove_prefix past the end is undefined.
    // "seed=3&autoplay" leaves "autoplay", then nothing.
    query.remove_prefix(std::min(end + 1, query.size()));
    // "a&&b" holds an empty pair, which would otherwise become a bare "--".
    if (pair.empty()) continue;
    const size_t eq = std::min(pair.find('='), pair.size());
    // Splitting comes before unescaping, so an encoded "%26" or "%3D" stays inside its key or
    // value.
    args.push_back("--" + Unescape(pair.substr(0, eq)));
    // Only the first '=' splits, so "a=b=c" gives "--a" and "b=c"; "key=" gives the flag alone.
    if (eq < pair.size() && eq + 1 < pair.size()) args.push_back(Unescape(pair.substr(eq + 1)));
  }
  std::vector<const char*> argv;
  // Pointers are taken once args is complete, since growing it could move the strings. A decoded
  // "%00" ends its argument early here.
  for (const std::string& a : args)
    argv.push_back(a.c_str());
  const app::ParseResult result = app::ParseOptions(static_cast<int>(argv.size()), argv.data());
  // A command line is either taken or refused with a message and exit code 2 (0 for --help).
  if (!result.options && result.exitCode != 0 && result.exitCode != 2) __builtin_trap();
  if (!result.options && result.message.empty()) __builtin_trap();
}

}  // namespace fuzz
