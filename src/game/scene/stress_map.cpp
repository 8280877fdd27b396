/*
 * Builds a square map in memory whose size follows from the number of packs asked for.
 * MakeStressMap works out the grid first, then lays the tile layers, filling land and walls with
 * one tile each sampled from the base map, and last adds a layer of spawners: the hero's, then one
 * for each pack. Units are only described here, through the spawners' properties.
 */
#include "game/scene/stress_map.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/content_error.h"

namespace game {
namespace {

// Packs stand this far apart: a pack wanders 5 units around its spawner and sees 3.
constexpr int kSpacing = 12;
// Tiles between the map's edge and the nearest packs, on every side; the outermost one is wall.
constexpr int kMargin = 8;
constexpr int kHeroFollowers = 2;

// Takes the first tile in storage order that is not empty. A missing layer and a layer of empty
// tiles end in the same ContentError.
engine::LayerTile FirstTile(const engine::TiledMap& base, std::string_view layer) {
  if (const engine::TileLayer* l = base.FindTileLayer(layer))
    for (const engine::LayerTile& t : l->tiles)
      if (!t.empty()) return t;
  throw engine::ContentError(base.file, "layers[" + std::string(layer) + "]",
                             "has no tile to build the stress map from");
}

engine::Property Prop(
    std::string name, engine::PropertyType type,
    std::variant<std::string, int, float, bool, engine::Color, engine::ObjectRef> value) {
  return {std::move(name), type, std::move(value)};
}

// `minions` does not count the leader, whose kind is `kind`: a pack of ten passes 9.
engine::TiledObject Spawner(int id, std::string name, engine::Vec2 at, const std::string& kind,
                            const std::string& minionIds, int minions, bool respawn) {
  engine::TiledObject o;
  o.id = id;
  o.name = std::move(name);
  o.type = "Spawner";
  o.point = true;
  o.position = at;
  using T = engine::PropertyType;
  o.properties.items = {Prop("unitId", T::String, kind), Prop("minionIds", T::String, minionIds),
                        Prop("minionsCount", T::Int, minions), Prop("radius", T::Float, 5.0f),
                        Prop("canRespawn", T::Bool, respawn)};
  return o;
}

}  // namespace

// A kind is the file name without ".json", the same text that a spawner carries as its unitId. A
// missing folder throws from the directory iterator, before the check for an empty list.
std::vector<std::string> MonsterKinds(const std::filesystem::path& content) {
  std::vector<std::string> kinds;
  const std::filesystem::path folder = content / "defs" / "units";
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".json" && entry.path().stem() != "player")
      kinds.push_back(entry.path().stem().string());
  std::sort(kinds.begin(), kinds.end());  // the folder's order is the file system's
  if (kinds.empty()) throw engine::ContentError(folder.string(), "", "holds no monster definition");
  return kinds;
}

engine::TiledMap MakeStressMap(const engine::TiledMap& base, const std::vector<std::string>& kinds,
                               int units, int packSize) {
  if (units < 1 || kinds.empty() || packSize < 1)
    throw std::invalid_argument("a stress map needs units, packs and kinds");
  // Both divisions round up. 95 units in packs of 10 give 10 packs, 4 to a side, and a map of 16 +
  // 3 * 12 + 1 = 53 tiles a side.
  const int packs = (units + packSize - 1) / packSize;
  const int perSide = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(packs))));
  const int side = 2 * kMargin + (perSide - 1) * kSpacing + 1;

  engine::TiledMap map;
  map.file = (std::filesystem::path(base.file).parent_path() / "stress.tmj").string();
  map.width = map.height = side;
  map.tileWidth = base.tileWidth;
  map.tileHeight = base.tileHeight;
  map.tilesets = base.tilesets;
  map.properties = engine::Properties(map.file, "properties");
  // Played as the home location: a dungeon is run by the level system's rules and ends.
  map.properties.items = {Prop("isDungeon", engine::PropertyType::Bool, false),
                          Prop("level", engine::PropertyType::Int, 1)};

  const engine::LayerTile land = FirstTile(base, "land");
  const engine::LayerTile wall = FirstTile(base, "walls");
  int order = 0;
  // Adds an empty layer on top of the earlier ones. The next call grows the same container, so the
  // returned reference is used only until then: the walls are finished before the fog is added.
  auto layer = [&](std::string name) -> engine::TileLayer& {
    engine::TileLayer& l = map.tileLayers.emplace_back();
    l.id = order + 1;
    l.order = order++;
    l.name = std::move(name);
    l.width = l.height = side;
    l.properties = engine::Properties(map.file, "layers[" + l.name + "]");
    l.tiles.assign(static_cast<std::size_t>(side) * side, engine::LayerTile{});
    return l;
  };
  layer("water");
  layer("land").tiles.assign(static_cast<std::size_t>(side) * side, land);
  engine::TileLayer& walls = layer("walls");
  for (int i = 0; i < side; ++i) {
    // Tiles lie row by row, at y * side + x: these are the first and last row, then the first and
    // last column.
    walls.tiles[static_cast<std::size_t>(i)] = wall;
    walls.tiles[static_cast<std::size_t>((side - 1) * side + i)] = wall;
    walls.tiles[static_cast<std::size_t>(i * side)] = wall;
    walls.tiles[static_cast<std::size_t>(i * side + side - 1)] = wall;
  }
  layer("fog");

  engine::ObjectLayer& spawners = map.objectLayers.emplace_back();
  spawners.id = order + 1;
  spawners.order = order++;
  spawners.name = "spawners";
  spawners.properties = engine::Properties(map.file, "layers[spawners]");
  // The side is always odd, so this is the centre of a tile: 26.5 for 53.
  const float middle = static_cast<float>(side) / 2;
  int id = 1;
  // The hero and his followers stand in the middle, among the packs.
  spawners.objects.push_back(
      Spawner(id++, "player", {middle, middle}, "player", "", kHeroFollowers, true));
  int left = units;
  for (int p = 0; p < packs; ++p) {
    const std::string& kind = kinds[static_cast<std::size_t>(p) % kinds.size()];
    // The last pack takes what is left. With 95 units, pack 9 gets 5, a leader and 4 minions, and
    // stands in column 1, row 2, at (20.5, 32.5).
    const int size = std::min(left, packSize);
    left -= size;
    const engine::Vec2 at{static_cast<float>(kMargin + (p % perSide) * kSpacing) + 0.5f,
                          static_cast<float>(kMargin + (p / perSide) * kSpacing) + 0.5f};
    spawners.objects.push_back(
        Spawner(id++, kind + "_" + std::to_string(p), at, kind, kind, size - 1, false));
  }
  return map;
}

}  // namespace game
