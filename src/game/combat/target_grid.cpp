#include "game/combat/target_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"

namespace game {
namespace {

// Wide enough that a search (view 3, reach about 3.5 world units) covers three cells a side; a
// map too large for that many cells gets wider ones.
constexpr float kCellSize = 4;
constexpr int kMaxCellsPerSide = 1024;

}  // namespace

int TargetGrid::CellX(float x) const {
  return std::clamp(static_cast<int>(std::floor((x - originX_) / cell_)), 0, columns_ - 1);
}

int TargetGrid::CellY(float y) const {
  return std::clamp(static_cast<int>(std::floor((y - originY_) / cell_)), 0, rows_ - 1);
}

void TargetGrid::Build(const Units& units, std::uint64_t moves) {
  built_ = true;
  moves_ = moves;
  version_ = units.version();
  const int n = units.Count();
  cellOf_.assign(static_cast<std::size_t>(n), -1);
  maxRadius_ = 0;

  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const Unit& u = units.Get1(i).value;
    if (!u.go) continue;
    const engine::Vec3 p = u.go->transform.position();
    // A unit at a position that is not a number is never anybody's target.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!any) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      any = true;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    maxRadius_ = std::max(maxRadius_, u.GetRadius());
    cellOf_[static_cast<std::size_t>(i)] = 0;  // filed; its cell follows
  }
  originX_ = minX;
  originY_ = minY;
  const float side = std::max(maxX - minX, maxY - minY);
  cell_ = std::max(kCellSize, side / static_cast<float>(kMaxCellsPerSide - 1));
  columns_ = any ? static_cast<int>((maxX - minX) / cell_) + 1 : 1;
  rows_ = any ? static_cast<int>((maxY - minY) / cell_) + 1 : 1;

  // Counting sort by cell: entries stay in filter order within a cell.
  start_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
  for (int i = 0; i < n; ++i) {
    int& cell = cellOf_[static_cast<std::size_t>(i)];
    if (cell < 0) continue;
    const engine::Vec3 p = units.Get1(i).value.go->transform.position();
    cell = CellY(p.y) * columns_ + CellX(p.x);
    ++start_[static_cast<std::size_t>(cell) + 1];
  }
  for (std::size_t c = 1; c < start_.size(); ++c)
    start_[c] += start_[c - 1];
  entries_.resize(static_cast<std::size_t>(start_.back()));
  std::vector<int>& fill = fill_;
  fill.assign(start_.begin(), start_.end() - 1);
  for (int i = 0; i < n; ++i)
    if (const int cell = cellOf_[static_cast<std::size_t>(i)]; cell >= 0)
      entries_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cell)]++)] = i;
}

void TargetGrid::Near(engine::Vec3 at, float reach, std::vector<int>& out, bool sorted) const {
  out.clear();
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || entries_.empty()) return;
  // A little wider than asked, so that rounding at a cell's edge never leaves a unit out.
  reach = reach * 1.001f + 0.01f;
  const int x0 = CellX(at.x - reach), x1 = CellX(at.x + reach);
  const int y0 = CellY(at.y - reach), y1 = CellY(at.y + reach);
  for (int y = y0; y <= y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * columns_;
    const auto first = entries_.begin() + start_[row + x0];
    const auto last = entries_.begin() + start_[row + x1 + 1];
    out.insert(out.end(), first, last);
  }
  // Each cell is in filter order; more than one are put back into it.
  if (sorted && (x1 > x0 || y1 > y0)) std::sort(out.begin(), out.end());
}

}  // namespace game
