#pragma once
// Turns a loaded map into scene objects: one Tilemap child of the grid object per tile layer,
// holding shared tiles made once per tileset tile.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tilemap/tiled_map.h"
#include "engine/tilemap/tilemap.h"

namespace engine {

/// One shared Tile per tile of every tileset of a map, so that every cell showing a tile, and
/// any field of the game that names it (the land tile, the wall tile), hold the same object.
class TileLibrary {
 public:
  TileLibrary() = default;
  explicit TileLibrary(const TiledMap& map);

  /// By tileset index (as in TiledMap::tilesets) and id; nullptr when there is no such tile.
  [[nodiscard]] TileRef Get(int tileset, int id) const;
  /// The tile a layer cell shows; nullptr for an empty cell.
  [[nodiscard]] TileRef Get(const LayerTile& tile) const { return Get(tile.tileset, tile.id); }
  /// By tileset name and id.
  [[nodiscard]] TileRef Find(std::string_view tileset, int id) const;
  /// The first tile, in tileset then id order, whose type is `type`.
  [[nodiscard]] TileRef FindByType(std::string_view type) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::map<int, TileRef>> tiles_;
};

/// Adds a Grid of one-unit cells to `gridObject` if it has none, then one child per tile layer,
/// named after it, with a Tilemap filled from the layer: the editor's top row lands on the
/// highest y and its bottom row on y = 0, so the map's bottom-left cell is (0, 0). Each map
/// draws in layer order with the layer's tint and opacity; a layer hidden in the editor is built
/// inactive. Returns the made tile maps in layer order.
std::vector<Tilemap*> BuildTilemaps(const TiledMap& map, const TileLibrary& tiles,
                                    GameObject& gridObject);

}  // namespace engine
