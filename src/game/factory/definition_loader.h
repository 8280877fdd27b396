#pragma once
// Reading the content's definitions: every "*.json" file below the definitions folder, at any
// depth, but the rosters file at its top, is one definition named by its file (units/slime.json is
// "slime"). Its "kind" picks the definition type through the kind table of the definitions'
// readers, and so whether it is a unit or an item; the folders only keep the content tidy. Icons
// and templates are named in the files and resolved here. Every mistake is a ContentError naming
// the file (and the key).

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/sprite_atlas.h"
#include "game/factory/unit_templates.h"
#include "game/units/definition_json.h"

namespace game {

class ItemSo;
class UnitSo;
class Wallet;

template <class T>
using DefinitionMap = std::map<std::string, std::shared_ptr<T>, std::less<>>;

/// What the files name besides their numbers.
struct DefinitionAssets {
  const engine::SpriteLibrary& sprites;  // icons, by sprite name
  const UnitTemplates& templates;        // unit figures, by template name
};

struct LoadedDefinitions {
  DefinitionMap<UnitSo> units;
  DefinitionMap<ItemSo> items;
  /// The file of every definition, for messages about it.
  std::map<std::string, std::filesystem::path, std::less<>> unitFiles, itemFiles;
};

/// Loads every definition below `folder`, in path order, each set up as it is read (a player's
/// purse becomes `playerWallet`). Throws ContentError for a missing folder, a file that cannot be
/// read or is not valid JSON, a missing or unknown kind, a bad or unknown field, an icon that is
/// not a sprite, a unit without a template or with one that is not a figure, and a second unit
/// (or a second item) definition of one name.
[[nodiscard]] LoadedDefinitions LoadDefinitions(const std::filesystem::path& folder,
                                                const DefinitionAssets& assets,
                                                const std::shared_ptr<Wallet>& playerWallet);

/// The kind a definition file declares, checked as start-up checks it: a JSON object whose "kind"
/// is one of every definition kind. Throws ContentError naming `file` and the key.
[[nodiscard]] const DefinitionKind& DefinitionKindOf(const nlohmann::json& doc,
                                                     const std::filesystem::path& file);

/// The definitions that the code names: a player "player" and a weapon "MonSword" (the rosters
/// name the rest). Throws ContentError naming the missing id (with `folder`), or the file whose
/// kind does not fit.
void CheckRequiredDefinitions(const LoadedDefinitions& loaded, const std::filesystem::path& folder);

}  // namespace game
