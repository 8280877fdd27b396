/*
 * Turns a folder of JSON files into two maps of ready definitions, one of units and one of items,
 * which the factory then takes over. LoadDefinitions gathers and sorts the paths, then takes one
 * file at a time through parsing, the kind check, the unit or item reader, the lookup of its
 * pictures and the duplicate check in Add. The first mistake throws, so a caller gets the whole
 * set or none of it. CheckRequiredDefinitions works on the finished set, since only then is it
 * certain that an id is absent.
 */
#include "game/factory/definition_loader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "game/factory/roster_loader.h"
#include "game/units/definition_json.h"
#include "game/units/definitions.h"
#include "game/units/ids.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string AllKinds() {
  std::string out;
  for (const DefinitionKind& k : DefinitionKinds()) {
    if (!out.empty()) out += ", ";
    out += k.kind;
  }
  return out;
}

json ReadJson(const fs::path& file) {
  return engine::ReadContentJson(file);
}

// An icon is optional: an empty name passes, but a name that finds no sprite throws.
void ResolveIcon(EntitySo& so, const fs::path& file, const engine::SpriteLibrary& sprites) {
  if (so.iconName.empty()) return;
  so.icon = sprites.Find(so.iconName);
  if (!so.icon)
    throw engine::ContentError(file.string(), "icon", "no sprite named \"" + so.iconName + "\"");
}

// Unlike the icon, the figure is mandatory, and a null entry in the templates counts as no figure.
void ResolveTemplate(UnitSo& so, const fs::path& file, const UnitTemplates& templates) {
  if (so.templateName.empty())
    throw engine::ContentError(file.string(), "template",
                               "missing; a unit needs the name of its figure");
  const auto it = templates.find(so.templateName);
  if (it == templates.end() || !it->second)
    throw engine::ContentError(file.string(), "template",
                               "no figure named \"" + so.templateName + "\" (anim/" +
                                   so.templateName + ".controller.json)");
  so.sceneTemplate = it->second;
}

template <class T>
void Add(DefinitionMap<T>& map, std::map<std::string, fs::path, std::less<>>& files,
         std::shared_ptr<T> so, const fs::path& file, const char* what) {
  // Checked before either map changes, as emplace would silently keep the first definition and
  // drop the second.
  if (const auto first = files.find(so->name); first != files.end())
    throw engine::ContentError(file.string(), "",
                               std::string("a second ") + what + " definition \"" + so->name +
                                   "\"; the first is " + first->second.string());
  files.emplace(so->name, file);
  // The pair copies its key before it takes over the pointer, so reading the name and moving its
  // owner in one call is sound.
  map.emplace(so->name, std::move(so));
}

// The id must be present, as there is no check for end(); Add fills both maps together, so an id
// found among the definitions has its file.
const fs::path& FileOf(const std::map<std::string, fs::path, std::less<>>& files,
                       const std::string& id) {
  return files.find(id)->second;
}

// Being noreturn, it lets callers use their iterator right after the call. For "unit" and "player"
// the hint reads "add units/player.json".
[[noreturn]] void Missing(const fs::path& folder, const char* what, const std::string& id,
                          const char* why) {
  throw engine::ContentError(folder.string(), "",
                             std::string("no ") + what + " definition \"" + id + "\" (" + why +
                                 "); add " + what + "s/" + id + ".json");
}

}  // namespace

const DefinitionKind& DefinitionKindOf(const json& doc, const fs::path& file) {
  // Comes first so that an array or a number is reported as such, not as an object lacking its
  // kind.
  if (!doc.is_object())
    throw engine::ContentError(file.string(), "", "a definition must be a JSON object");
  const auto it = doc.find("kind");
  if (it == doc.end())
    throw engine::ContentError(file.string(), "kind", "missing; expected one of " + AllKinds());
  if (!it->is_string())
    throw engine::ContentError(file.string(), "kind", "expected a text, got " + it->dump());
  const DefinitionKind* kind = FindDefinitionKind(it->get<std::string>());
  if (kind == nullptr)
    throw engine::ContentError(file.string(), "kind",
                               "\"" + it->get<std::string>() +
                                   "\" is not a definition kind; expected one of " + AllKinds());
  return *kind;
}

LoadedDefinitions LoadDefinitions(const fs::path& folder, const DefinitionAssets& assets,
                                  const std::shared_ptr<Wallet>& playerWallet) {
  if (!fs::is_directory(folder))
    throw engine::ContentError(folder.string(), "", "the definitions folder is missing");
  std::vector<fs::path> files;
  // The whole path is compared, so a file named like the rosters in a subfolder is still read as a
  // definition.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".json" &&
        entry.path() != folder / kRostersFile)
      files.push_back(entry.path());
  // Directory order is unspecified; sorting fixes which of two duplicates counts as the first and
  // which mistake is reported.
  std::sort(files.begin(), files.end());

  LoadedDefinitions out;
  for (const fs::path& file : files) {
    const json doc = ReadJson(file);
    const std::string id = file.stem().string();
    // Units and items are kept apart, so a unit and an item may share a name.
    if (DefinitionKindOf(doc, file).unit) {
      std::shared_ptr<UnitSo> so = ReadUnitSo(doc, id, file.string(), playerWallet);
      ResolveIcon(*so, file, assets.sprites);
      ResolveTemplate(*so, file, assets.templates);
      Add(out.units, out.unitFiles, std::move(so), file, "unit");
    } else {
      std::shared_ptr<ItemSo> so = ReadItemSo(doc, id, file.string());
      ResolveIcon(*so, file, assets.sprites);
      Add(out.items, out.itemFiles, std::move(so), file, "item");
    }
  }
  return out;
}

void CheckRequiredDefinitions(const LoadedDefinitions& loaded, const fs::path& folder) {
  const std::string player = "player";
  const auto hero = loaded.units.find(player);
  if (hero == loaded.units.end()) Missing(folder, "unit", player, "the hero");
  if (!dynamic_cast<const PlayerSo*>(hero->second.get()))
    throw engine::ContentError(FileOf(loaded.unitFiles, player).string(), "kind",
                               "the hero \"player\" must be of kind player");

  // CreateMon arms each monster with a copy of this item, so its absence is reported at loading
  // instead of at the first spawn.
  const std::string monSword(ItemId::MonSword);
  const auto sword = loaded.items.find(monSword);
  if (sword == loaded.items.end()) Missing(folder, "item", monSword, "every monster's weapon");
  if (!dynamic_cast<const WeaponSo*>(sword->second.get()))
    throw engine::ContentError(FileOf(loaded.itemFiles, monSword).string(), "kind",
                               "every monster's weapon \"MonSword\" must be a sword or a bow");
}

}  // namespace game
