#pragma once
// The grid that tile maps are laid on: integer cells of one size, placed in the world by the grid
// object's transform. Cells count right (x) and up (y); a cell's origin is its bottom-left corner.

#include <compare>

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// A cell address. The game keeps z at 0; it is part of the address so that a cell given with
/// another z converts to the world the same way as the rest.
struct Vec3Int {
  int x = 0, y = 0, z = 0;

  friend constexpr Vec3Int operator+(Vec3Int a, Vec3Int b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vec3Int operator-(Vec3Int a, Vec3Int b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr bool operator==(Vec3Int, Vec3Int) = default;
};

/// A box of cells: `origin` is its lowest cell and `size` the number of cells along each axis,
/// so the max ends are exclusive. Empty when any size is 0.
struct CellBounds {
  Vec3Int origin;
  Vec3Int size;

  [[nodiscard]] constexpr int xMin() const { return origin.x; }
  [[nodiscard]] constexpr int yMin() const { return origin.y; }
  [[nodiscard]] constexpr int zMin() const { return origin.z; }
  [[nodiscard]] constexpr int xMax() const { return origin.x + size.x; }
  [[nodiscard]] constexpr int yMax() const { return origin.y + size.y; }
  [[nodiscard]] constexpr int zMax() const { return origin.z + size.z; }
  [[nodiscard]] constexpr bool empty() const { return size.x <= 0 || size.y <= 0 || size.z <= 0; }
  [[nodiscard]] constexpr bool Contains(Vec3Int c) const {
    return c.x >= xMin() && c.x < xMax() && c.y >= yMin() && c.y < yMax() && c.z >= zMin() &&
           c.z < zMax();
  }
  friend constexpr bool operator==(const CellBounds&, const CellBounds&) = default;
};

/// One tile is one world unit; z is 0 so that every cell lies in the grid's plane.
inline constexpr Vec3 kUnitCellSize{1, 1, 0};

/// A cell's origin corner for cells of `cellSize`, and back (floor on each axis; an axis whose
/// cell size is 0 gives 0).
[[nodiscard]] Vec3 CellCorner(Vec3Int cell, Vec3 cellSize);
[[nodiscard]] Vec3Int CellContaining(Vec3 point, Vec3 cellSize);

class Grid final : public BehaviourOf<Grid> {
 public:
  /// Size of one cell in the grid object's own space.
  Vec3 cellSize = kUnitCellSize;

  /// The world position of a cell's origin (bottom-left) corner.
  [[nodiscard]] Vec3 CellToWorld(Vec3Int cell) const;
  [[nodiscard]] Vec3Int WorldToCell(Vec3 world) const;
  [[nodiscard]] Vec3 GetCellCenterWorld(Vec3Int cell) const;
};

}  // namespace engine
