/*
 * Reads the rosters JSON into three ordered id lists and stops at the first mistake. LoadRosters
 * first settles the shape of the document (known keys, then ReadList for each list) and after that
 * the meaning: CheckMonster and CheckItem look each id up in the loaded definitions, so those must
 * be loaded beforehand. Companions are compared with the monsters list alone, which has already
 * passed its own check by then. The caller gets either complete rosters or a ContentError, never a
 * partly checked result.
 */
#include "game/factory/roster_loader.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "game/units/definitions.h"
#include "game/units/ids.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The accepted top-level keys. A list added to LoadRosters needs its key here too, or a file that
// has it is refused as unknown.
constexpr const char* kLists[] = {"monsters", "items", "companions"};

// Places count from zero in messages: the fourth item is items[3].
std::string Entry(const char* list, std::size_t i) {
  return std::string(list) + "[" + std::to_string(i) + "]";
}

std::string Entry(const char* list, std::size_t i, const std::string& id) {
  return Entry(list, i) + " \"" + id + "\"";
}

// The ids of one list, each a text, none twice.
std::vector<std::string> ReadList(const json& doc, const char* list, const fs::path& file) {
  const auto it = doc.find(list);
  if (it == doc.end())
    throw engine::ContentError(file.string(), list, "missing; expected a list of ids");
  if (!it->is_array())
    throw engine::ContentError(file.string(), list, "expected a list of ids, got " + it->dump());
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& entry = (*it)[i];
    if (!entry.is_string())
      throw engine::ContentError(file.string(), Entry(list, i),
                                 "expected an id (a text), got " + entry.dump());
    const std::string id = entry.get<std::string>();
    // Every accepted entry is appended, so a position in ids is also the entry's index in the
    // JSON. For "a", "b", "a" the search at i = 2 finds distance 0, and the error names entry 2
    // and points back to entry 0.
    if (const auto first = std::find(ids.begin(), ids.end(), id); first != ids.end())
      throw engine::ContentError(
          file.string(), Entry(list, i, id),
          "listed twice; the first is " +
              Entry(list, static_cast<std::size_t>(std::distance(ids.begin(), first))));
    ids.push_back(id);
  }
  return ids;
}

// An id without a recorded file gives an empty text, so a missing path cannot break the error
// message being built.
std::string FileOf(const std::map<std::string, fs::path, std::less<>>& files,
                   const std::string& id) {
  const auto it = files.find(id);
  return it == files.end() ? std::string() : it->second.string();
}

void CheckMonster(const LoadedDefinitions& loaded, const fs::path& file, std::size_t i,
                  const std::string& id) {
  const auto unit = loaded.units.find(id);
  if (unit == loaded.units.end())
    throw engine::ContentError(file.string(), Entry("monsters", i, id),
                               loaded.items.contains(id)
                                   ? "an item, not a monster; no unit definition has this id"
                                   : "no unit definition has this id");
  // The cast looks at the object's real type, so a class derived from BotSo passes as well.
  if (!dynamic_cast<const BotSo*>(unit->second.get()))
    throw engine::ContentError(file.string(), Entry("monsters", i, id),
                               "must be of kind bot (" + FileOf(loaded.unitFiles, id) + ")");
}

void CheckItem(const LoadedDefinitions& loaded, const fs::path& file, std::size_t i,
               const std::string& id) {
  const auto item = loaded.items.find(id);
  if (item == loaded.items.end())
    throw engine::ContentError(file.string(), Entry("items", i, id),
                               loaded.units.contains(id)
                                   ? "a unit, not an item; no item definition has this id"
                                   : "no item definition has this id");
  // The shop would price it and the balance would rewrite every monster's weapon.
  if (id == ItemId::MonSword)
    throw engine::ContentError(file.string(), Entry("items", i, id),
                               "the monsters' weapon is not for sale");
  const ItemSo* so = item->second.get();
  if (!dynamic_cast<const WeaponSo*>(so) && !dynamic_cast<const ArmorSo*>(so))
    throw engine::ContentError(
        file.string(), Entry("items", i, id),
        "must be a sword, a bow or an armor (" + FileOf(loaded.itemFiles, id) + ")");
}

}  // namespace

Rosters LoadRosters(const fs::path& file, const LoadedDefinitions& loaded) {
  const json doc = engine::ReadContentJson(file);
  // Unknown keys are refused before the lists are read: a misspelt "monster" is reported by its
  // own name rather than as a missing "monsters".
  for (const auto& [key, value] : doc.items())
    if (std::find(std::begin(kLists), std::end(kLists), key) == std::end(kLists))
      throw engine::ContentError(file.string(), key,
                                 "unknown key; expected monsters, items and companions");
  // Filled by position, so the order must follow the fields of Rosters. Braces evaluate left to
  // right: of several broken lists, monsters is reported first. Empty items or companions are
  // accepted.
  Rosters out{ReadList(doc, "monsters", file), ReadList(doc, "items", file),
              ReadList(doc, "companions", file)};
  // The dungeons draw their pool from the first kinds: there must be one.
  if (out.monsters.empty())
    throw engine::ContentError(file.string(), "monsters",
                               "empty; the dungeons need at least one monster kind");
  for (std::size_t i = 0; i < out.monsters.size(); ++i)
    CheckMonster(loaded, file, i, out.monsters[i]);
  for (std::size_t i = 0; i < out.items.size(); ++i)
    CheckItem(loaded, file, i, out.items[i]);
  // A record is made on a balanced copy, and only the monster kinds are balanced.
  for (std::size_t i = 0; i < out.companions.size(); ++i)
    if (std::find(out.monsters.begin(), out.monsters.end(), out.companions[i]) ==
        out.monsters.end())
      throw engine::ContentError(file.string(), Entry("companions", i, out.companions[i]),
                                 "not in monsters; only a monster kind keeps a companion record");
  return out;
}

}  // namespace game
