/*
 * Runs raw byte inputs through the game's parsers for saves, maps, definitions, animator
 * controllers and input recordings. Each entry catches just the error type its parser uses to
 * refuse bad input, so any other exception escapes to the caller. Parsers that work on files get
 * them from a scratch folder that lives on between calls, so an entry must overwrite or remove
 * what the previous input left there.
 */
#include "fuzz/entries.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/input_script.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/content_error.h"
#include "engine/render/sprite_atlas.h"
#include "engine/tilemap/tiled_map.h"
#include "game/factory/definition_loader.h"
#include "game/units/wallet.h"
#include "nrbf/format.h"
#include "nrbf/game_save.h"
#include "nrbf/json.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The view borrows the input's bytes, so it must not outlive them.
std::string_view Text(Input data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// A folder of this process for inputs that the code under test reads from files.
const fs::path& Scratch() {
  // Made once, on first use; the process id in the name keeps fuzzers running in parallel out of
  // each other's files.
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

}  // namespace

void Save(Input data) {
  try {
    const nrbf::GameSave save = nrbf::ReadGameSave({data.data(), data.size()});
    // What the decoder accepts must print, parse back to the same save and write again.
    const std::string json = nrbf::ToJson(save);
    const nrbf::GameSave again = nrbf::FromJson(json);
    // Compares the printed text rather than the structs; a mismatch traps, since no handler below
    // could swallow that.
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
  // Splits at the first marker: "{}\n//tileset\n[]" has it at 2, so "[]" from offset 13 becomes
  // the tileset and "{}" stays as the map.
  if (const auto at = map.find(kSplit); at != std::string_view::npos) {
    WriteFile(dir / "set.tsj", map.substr(at + kSplit.size()));
    map = map.substr(0, at);
  } else {
    // Without this, a tileset from an earlier input would remain and the result would depend on
    // the order of inputs.
    fs::remove(dir / "set.tsj");
  }
  try {
    (void)engine::ParseTiledMap(map, dir / "map.tmj");
  } catch (const engine::ContentError&) {
  }
}

void Definition(Input data) {
  const fs::path dir = Scratch() / "defs";
  fs::create_directories(dir / "units");
  // The fixed name means each input replaces the last, leaving one definition in the folder.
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
                                            // Every name resolves to a fresh sprite, so parsing
                                            // gets past sprite lookups without an atlas.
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

}  // namespace fuzz
