#pragma once
// A tile map: one layer of tiles on a grid, stored sparsely by cell (cells may be negative). It
// sits on a child of the Grid object (or on the Grid object itself), whose cell size and
// transform place it in the world.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/tilemap/grid.h"
#include "engine/tilemap/tile.h"

namespace engine {

class Tilemap final : public BehaviourOf<Tilemap> {
 public:
  /// Listed in the scene: drawing finds the maps without walking the scene.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<Tilemap>; }
  /// Multiplies every tile's colour when drawn.
  Color color = Color::White();
  /// Maps draw in ascending order, below the sprites.
  int sortingOrder = 0;

  /// The tile at a cell, nullptr when the cell is empty.
  [[nodiscard]] TileRef GetTile(Vec3Int cell) const;
  [[nodiscard]] bool HasTile(Vec3Int cell) const;
  [[nodiscard]] TileFlip GetTileFlip(Vec3Int cell) const;
  /// Places a tile unturned; nullptr clears the cell.
  void SetTile(Vec3Int cell, TileRef tile);
  void SetTile(Vec3Int cell, TileRef tile, TileFlip flip);
  /// Empties the map and its bounds.
  void ClearAllTiles();

  [[nodiscard]] int usedCellCount() const { return static_cast<int>(cells_.size()); }
  /// Counts the changes to the tiles: drawing keeps pictures of the map until it moves.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  /// The cells that hold a tile, ordered by z, then y (bottom row first), then x.
  [[nodiscard]] std::vector<Vec3Int> GetUsedCells() const;
  /// Visits every used cell in GetUsedCells order as visit(cell, tile, flip), without copying.
  template <class F>
  void ForEachTile(F&& visit) const {
    for (const auto& [cell, entry] : cells_)
      visit(cell, entry.tile, entry.flip);
  }

  /// Grows as tiles are set and does not shrink when they are cleared, until CompressBounds.
  [[nodiscard]] const CellBounds& cellBounds() const { return bounds_; }
  /// Shrinks the bounds to the box of the used cells (empty at the origin when there are none).
  void CompressBounds();

  /// The grid this map lies on: the first Grid on its object or above; nullptr means cells of
  /// one world unit.
  [[nodiscard]] const Grid* layoutGrid() const;
  /// A cell's origin (bottom-left) corner in the world, through this map's transform.
  [[nodiscard]] Vec3 CellToWorld(Vec3Int cell) const;
  [[nodiscard]] Vec3Int WorldToCell(Vec3 world) const;
  [[nodiscard]] Vec3 GetCellCenterWorld(Vec3Int cell) const;

 private:
  struct Entry {
    TileRef tile;
    TileFlip flip;
  };
  struct CellOrder {
    bool operator()(Vec3Int a, Vec3Int b) const {
      if (a.z != b.z) return a.z < b.z;
      if (a.y != b.y) return a.y < b.y;
      return a.x < b.x;
    }
  };
  std::map<Vec3Int, Entry, CellOrder> cells_;
  CellBounds bounds_;
  std::uint64_t revision_ = 0;
};

/// The used cells of a map (z ignored) as few non-overlapping rectangles: runs of each row, then
/// runs of equal extent on consecutive rows joined. Ordered by bottom row, then left column.
[[nodiscard]] std::vector<CellBounds> MergeUsedCells(const Tilemap& map);
/// The same rectangles as world boxes through the map's grid and transform, for static wall
/// colliders. Assumes the map is not rotated.
[[nodiscard]] std::vector<Bounds> WallRectangles(const Tilemap& map);

}  // namespace engine
