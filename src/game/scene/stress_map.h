#pragma once
// A large walled dungeon for measuring the game under load: packs (of ten unless asked: a leader
// and nine minions of one kind) of every monster kind on a grid, and the hero's spawn point with
// two followers in the middle. Built in memory from the home map's tileset.

#include <string>
#include <vector>

#include "engine/tilemap/tiled_map.h"

namespace game {

/// The monster kinds of a content folder: every unit definition but the hero's, by file name.
[[nodiscard]] std::vector<std::string> MonsterKinds(const std::filesystem::path& content);

/// A map with `units` monsters (at least one) in packs of `packSize` (the last one smaller) that
/// take `kinds` in turn. The land, walls and water tiles are those that `base` uses in its layers
/// of those names.
[[nodiscard]] engine::TiledMap MakeStressMap(const engine::TiledMap& base,
                                             const std::vector<std::string>& kinds, int units,
                                             int packSize = 10);

}  // namespace game
