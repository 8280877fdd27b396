#pragma once
// The game's economy as its own definitions and formulas give it: per portal level the monster
// pool with each kind's strength, the dungeon's rooms and packs and the gold it is worth, and the
// hero's item list with prices and strength. Read from a factory loaded from the content, so it
// follows every change to the balance. `packwarden --economy` prints it.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace app {

struct Options;

struct MonsterFigures {
  std::string kind;
  int hp = 0;        // at full health at the level
  int dmg = 0;       // a blow
  double dps = 0;    // damage a second
  int goldLoot = 0;  // paid for its kill
};

struct LevelFigures {
  int level = 0;
  std::vector<MonsterFigures> pool;  // the kinds a pack may be of
  int rooms = 0;
  int packs = 0;            // one in every room but the entry
  double unitsPerPack = 0;  // the leader and the expected minions
  double expectedGold = 0;  // for every unit of the dungeon killed
  double expectedHp = 0;    // summed over the dungeon's units, expected
};

struct ItemFigures {
  int position = 0;  // 1 is the first item of the list
  std::string id;
  std::string type;      // "weapon" or "armor"
  int buyPrice = 0;      // gold
  int upgradePrice = 0;  // gold, from level 1 to 2
  double dps = 0;        // a weapon's damage a second at level 1
  int hp = 0;            // an armour's hit points at level 1
};

struct Economy {
  std::vector<LevelFigures> levels;
  std::vector<ItemFigures> items;
};

/// Loads the content's definitions into a game of its own (no home, no save) and reads the
/// figures of the portal levels first to last. Throws engine::ContentError for broken content.
Economy ReadEconomy(const std::filesystem::path& content, int first, int last);

/// Three tables one after the other, each with its header, separated by an empty line: the
/// monsters by level, the dungeons by level, the items.
std::string EconomyCsv(const Economy& economy);
nlohmann::json EconomyJson(const Economy& economy);

/// --economy: prints the economy of the options' levels in their format; the exit code.
int PrintEconomy(const Options& options);

}  // namespace app
