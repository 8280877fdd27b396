#pragma once
// Builds a level from a map made in the Tiled editor (content/maps/README.md describes what the
// game reads): the level's object with its grid and one tile map per tile layer, static walls
// from the walls layer when the scene has physics, one child object per spawner of the
// "spawners" layer, and the Level wired to its layers.

#include <cstddef>
#include <filesystem>
#include <memory>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tiled_map.h"
#include "game/world/level.h"
#include "game/world/map_object_builder.h"

namespace engine {
class SpriteLibrary;
}

namespace game {

/// Bounds of a level's packs: far above what any level needs, and low enough that no map can
/// make start-up take gigabytes or a pack's wander take minutes.
inline constexpr int kMaxMinionsPerSpawner = 1000;
inline constexpr float kMaxSpawnerRadius = 256;
inline constexpr std::size_t kMaxSpawners = 5000;
/// Leaders and minions of all the level's spawners together.
inline constexpr long kMaxLevelUnits = 25000;
/// Pairs of leaders and minions whose spawners stand within kCrowdRadius of each other, counted
/// as the level starts (a pack's units start within a unit of its spawner): room for the largest
/// pack alone, or for ten packs of 300 side by side.
inline constexpr float kCrowdRadius = 4;
inline constexpr long long kMaxStartingPairs = 600000;

struct BuiltLevel {
  Level& level;
  /// The spawner object whose unit id is "player"; nullptr when the map has none.
  engine::GameObject* heroSpawner = nullptr;
  /// The map objects that the frame refers to; nullptr when the map has none.
  BuiltMapObjects objects;
};

/// Loads the map and builds its level at the top of the scene, named after the file's stem.
/// Throws ContentError naming the file and the key for a broken map: a missing land, walls or
/// water layer, an object of another class in the spawners layer, a spawner without a name or
/// unitId, an unknown or mistyped spawner property, a second hero spawner, or a tile whose
/// "sprite" is not the sprite of that name in `sprites`; a file the map names must lie inside
/// `content` (the map's own folder when empty).
BuiltLevel BuildLevelFromMap(engine::Scene& scene, const std::filesystem::path& tmj,
                             const engine::SpriteLibrary& sprites,
                             const std::filesystem::path& content = {});
/// The same from a map already loaded.
BuiltLevel BuildLevel(engine::Scene& scene, const engine::TiledMap& map,
                      const engine::SpriteLibrary& sprites);
/// A level outside the scene, for copies (the dungeon template): its walls stand only once a
/// copy paints and builds them.
std::unique_ptr<engine::GameObject> BuildLevelTemplate(const std::filesystem::path& tmj,
                                                       const engine::SpriteLibrary& sprites,
                                                       const std::filesystem::path& content = {});

}  // namespace game
