/*
 * Converts between cells and positions in two stages: cell size scales within the grid's own
 * space, and the object's transform leads to or from the world.
 */
#include "engine/tilemap/grid.h"

#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Floor keeps negatives in the right cell: -0.5 over size 1 gives -1, where a bare cast gives 0.
int FloorDiv(float v, float size) {
  return size == 0 ? 0 : static_cast<int>(std::floor(v / size));
}

}  // namespace

Vec3 CellCorner(Vec3Int cell, Vec3 cellSize) {
  return {static_cast<float>(cell.x) * cellSize.x, static_cast<float>(cell.y) * cellSize.y,
          static_cast<float>(cell.z) * cellSize.z};
}

Vec3Int CellContaining(Vec3 point, Vec3 cellSize) {
  return {FloorDiv(point.x, cellSize.x), FloorDiv(point.y, cellSize.y),
          FloorDiv(point.z, cellSize.z)};
}

Vec3 Grid::CellToWorld(Vec3Int cell) const {
  return transform().TransformPoint(CellCorner(cell, cellSize));
}

Vec3Int Grid::WorldToCell(Vec3 world) const {
  return CellContaining(transform().InverseTransformPoint(world), cellSize);
}

Vec3 Grid::GetCellCenterWorld(Vec3Int cell) const {
  return transform().TransformPoint(CellCorner(cell, cellSize) + cellSize * 0.5f);
}

}  // namespace engine
