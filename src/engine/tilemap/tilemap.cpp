/*
 * Stores tiles sparsely by cell, converts between cells and world positions, and merges used cells
 * into rectangles for wall colliders. SetTile and ClearAllTiles are where tiles change, and both
 * raise the revision that drawing compares. The bounds are kept beside the cells and may be larger
 * than the used area until CompressBounds. World conversions take the cell size from the grid
 * found by layoutGrid and then apply the map's own transform; WallRectangles sends the corners
 * from MergeUsedCells along that path.
 */
#include "engine/tilemap/tilemap.h"

#include <algorithm>
#include <utility>

#include "engine/scene/game_object.h"

namespace engine {

TileRef Tilemap::GetTile(Vec3Int cell) const {
  auto it = cells_.find(cell);
  return it == cells_.end() ? nullptr : it->second.tile;
}

bool Tilemap::HasTile(Vec3Int cell) const {
  return cells_.contains(cell);
}

TileFlip Tilemap::GetTileFlip(Vec3Int cell) const {
  auto it = cells_.find(cell);
  return it == cells_.end() ? TileFlip{} : it->second.flip;
}

void Tilemap::SetTile(Vec3Int cell, TileRef tile) {
  SetTile(cell, std::move(tile), TileFlip{});
}

void Tilemap::SetTile(Vec3Int cell, TileRef tile, TileFlip flip) {
  // Counted on every call, even one that clears an empty cell or sets the same tile again.
  ++revision_;
  // A null tile is erased rather than stored, so an entry in cells_ means a used cell; HasTile and
  // the used cell count rely on that.
  if (!tile) {
    cells_.erase(cell);
    return;
  }
  cells_[cell] = Entry{std::move(tile), flip};
  // The first tile sets the bounds outright; merging with the empty box would stretch them to the
  // origin.
  if (bounds_.empty()) {
    bounds_ = {cell, {1, 1, 1}};
    return;
  }
  const Vec3Int lo{std::min(bounds_.xMin(), cell.x), std::min(bounds_.yMin(), cell.y),
                   std::min(bounds_.zMin(), cell.z)};
  // The maximum is exclusive, hence the + 1. Bounds of the single cell (0,0,0) joined by (3,-1,0)
  // give lo (0,-1,0), hi (4,1,1) and size (4,2,1).
  const Vec3Int hi{std::max(bounds_.xMax(), cell.x + 1), std::max(bounds_.yMax(), cell.y + 1),
                   std::max(bounds_.zMax(), cell.z + 1)};
  bounds_ = {lo, hi - lo};
}

void Tilemap::ClearAllTiles() {
  ++revision_;
  cells_.clear();
  bounds_ = {};
}

std::vector<Vec3Int> Tilemap::GetUsedCells() const {
  std::vector<Vec3Int> out;
  out.reserve(cells_.size());
  for (const auto& [cell, entry] : cells_)
    out.push_back(cell);
  return out;
}

void Tilemap::CompressBounds() {
  if (cells_.empty()) {
    bounds_ = {};
    return;
  }
  Vec3Int lo = cells_.begin()->first, hi = lo;
  for (const auto& [c, entry] : cells_) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
  }
  bounds_ = {lo, hi - lo + Vec3Int{1, 1, 1}};
}

const Grid* Tilemap::layoutGrid() const {
  return gameObject().GetBehaviourInParent<Grid>();
}

namespace {

Vec3 CellSizeOf(const Tilemap& map) {
  const Grid* grid = map.layoutGrid();
  return grid ? grid->cellSize : kUnitCellSize;
}

}  // namespace

Vec3 Tilemap::CellToWorld(Vec3Int cell) const {
  return transform().TransformPoint(CellCorner(cell, CellSizeOf(*this)));
}

Vec3Int Tilemap::WorldToCell(Vec3 world) const {
  return CellContaining(transform().InverseTransformPoint(world), CellSizeOf(*this));
}

Vec3 Tilemap::GetCellCenterWorld(Vec3Int cell) const {
  const Vec3 size = CellSizeOf(*this);
  // Half a cell is added before the transform, so the map's scale and rotation apply to it too.
  return transform().TransformPoint(CellCorner(cell, size) + size * 0.5f);
}

// With x 0 to 2 used on rows 0 and 1 and only x 0 on row 2, the result is a 3 by 2 rectangle at
// (0,0) and a 1 by 1 at (0,2).
std::vector<CellBounds> MergeUsedCells(const Tilemap& map) {
  // Rows bottom to top, x ascending within a row; a cell used on several z counts once.
  std::vector<std::pair<int, int>> cells;  // (y, x)
  cells.reserve(static_cast<size_t>(map.usedCellCount()));
  map.ForEachTile([&](Vec3Int c, const TileRef&, TileFlip) { cells.emplace_back(c.y, c.x); });
  std::sort(cells.begin(), cells.end());
  // A repeated cell would end a run early, because the scan below expects the next x exactly.
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());

  std::vector<CellBounds> rects;
  // Rectangles whose top row is the previous row, by their x extent: a run of the same extent
  // on the next row extends them.
  std::map<std::pair<int, int>, size_t> open, next;
  for (size_t i = 0; i < cells.size();) {
    const int y = cells[i].first;
    next.clear();
    while (i < cells.size() && cells[i].first == y) {
      const int x0 = cells[i].second;
      int x1 = x0 + 1;
      for (++i; i < cells.size() && cells[i].first == y && cells[i].second == x1; ++i)
        ++x1;
      auto it = open.find({x0, x1});
      // `open` comes from the last row that had cells, which need not be the row just below. With
      // rows 0 and 2 used, yMax is 1 and y is 2, so the gap starts a new rectangle.
      if (it != open.end() && rects[it->second].yMax() == y) {
        ++rects[it->second].size.y;
        next[{x0, x1}] = it->second;
      } else {
        rects.push_back({{x0, y, 0}, {x1 - x0, 1, 1}});
        next[{x0, x1}] = rects.size() - 1;
      }
    }
    std::swap(open, next);
  }
  std::sort(rects.begin(), rects.end(), [](const CellBounds& a, const CellBounds& b) {
    return a.yMin() != b.yMin() ? a.yMin() < b.yMin() : a.xMin() < b.xMin();
  });
  return rects;
}

std::vector<Bounds> WallRectangles(const Tilemap& map) {
  std::vector<Bounds> out;
  for (const CellBounds& r : MergeUsedCells(map)) {
    // xMax and yMax are exclusive, so as a cell they name the far corner of the rectangle's last
    // cell.
    const Vec3 a = map.CellToWorld({r.xMin(), r.yMin(), 0});
    const Vec3 b = map.CellToWorld({r.xMax(), r.yMax(), 0});
    // A negative scale mirrors the map, so either corner may be the low one.
    out.push_back(Bounds::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y), a.z},
                                     {std::max(a.x, b.x), std::max(a.y, b.y), a.z}));
  }
  return out;
}

}  // namespace engine
