#pragma once
// The rosters: which definitions the game lists, in which order. `defs/rosters.json` holds the
// monster kinds weakest first (a dungeon's pool is a prefix of them), the hero's items in shop
// order (the balance prices and strengthens them by place) and the kinds that keep a companion
// record. Every mistake is a ContentError naming the file and the entry.

#include <filesystem>
#include <string>
#include <vector>

#include "game/factory/definition_loader.h"

namespace game {

struct Rosters {
  std::vector<std::string> monsters;
  std::vector<std::string> items;
  std::vector<std::string> companions;
};

/// The rosters file's name inside the definitions folder; the definition loader skips it.
inline constexpr const char* kRostersFile = "rosters.json";

/// Loads `file` and checks it against the loaded definitions: the three lists must be there, each
/// a list of ids without repeats; a monster must be a unit of kind bot, an item a sword, bow or
/// armour (not the monsters' weapon), a companion one of the monsters. Throws ContentError, e.g.
/// `[defs/rosters.json] items[3] "sword_2": no item definition has this id`.
[[nodiscard]] Rosters LoadRosters(const std::filesystem::path& file,
                                  const LoadedDefinitions& loaded);

}  // namespace game
