#include "game/combat/target_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"
#include "game/units/fetch.h"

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
  // Room for the most cells there can be, taken once: the cells follow the crowd's extent, which
  // grows as it spreads, and memory that no cell has used yet is never touched.
  start_.reserve(static_cast<std::size_t>(kMaxCellsPerSide) * kMaxCellsPerSide + 1);
  filed_.assign(static_cast<std::size_t>(n), Entry{});
  cellOf_.assign(static_cast<std::size_t>(n), -1);
  maxRadius_ = 0;

  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool any = false;
  // Each unit's position and radius sit behind its record and two cells: fetched a link at a time
  // for the units ahead, so that no unit's read waits for memory.
  constexpr int kRecord = 24, kCells = 16, kParts = 8;
  for (int i = 0; i < n; ++i) {
    if (i + kRecord < n) {
      const Unit& ahead = units.Get1(i + kRecord).value;
      Fetch(&ahead.go);
      Fetch(&ahead.collider);
    }
    if (i + kCells < n) {
      const Unit& ahead = units.Get1(i + kCells).value;
      Fetch(ahead.go.cell());
      Fetch(ahead.collider.cell());
    }
    if (i + kParts < n) {
      const Unit& ahead = units.Get1(i + kParts).value;
      FetchLines(ahead.go.Get());
      FetchLines(ahead.collider.Get());
    }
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
    const float radius = u.GetRadius();
    maxRadius_ = std::max(maxRadius_, radius);
    filed_[static_cast<std::size_t>(i)] = Entry{p, radius, &u, i, u.team};
  }
  originX_ = minX;
  originY_ = minY;
  const float side = std::max(maxX - minX, maxY - minY);
  cell_ = std::max(kCellSize, side / static_cast<float>(kMaxCellsPerSide - 1));
  columns_ = any ? static_cast<int>((maxX - minX) / cell_) + 1 : 1;
  rows_ = any ? static_cast<int>((maxY - minY) / cell_) + 1 : 1;

  // Counting sort by cell: entries stay in filter order within a cell. The last count stays 0.
  start_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
  for (std::size_t i = 0; i < filed_.size(); ++i) {
    const Entry& e = filed_[i];
    if (e.unit == nullptr) continue;
    const int cell = CellY(e.position.y) * columns_ + CellX(e.position.x);
    cellOf_[i] = cell;
    ++start_[static_cast<std::size_t>(cell)];
  }
  for (std::size_t c = 1; c < start_.size(); ++c)
    start_[c] += start_[c - 1];
  entries_.resize(static_cast<std::size_t>(start_.back()));
  // Each cell's count summed up to it is where the cell ends; filling every cell from its end
  // backwards leaves its first entry there.
  for (std::size_t i = filed_.size(); i-- > 0;) {
    int& slot = cellOf_[i];
    if (slot < 0) continue;
    slot = --start_[static_cast<std::size_t>(slot)];  // from its cell to its entry
    entries_[static_cast<std::size_t>(slot)] = filed_[i];
  }
}

const TargetGrid::Entry* TargetGrid::Filed(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= cellOf_.size()) return nullptr;
  const int slot = cellOf_[static_cast<std::size_t>(index)];
  return slot < 0 ? nullptr : &entries_[static_cast<std::size_t>(slot)];
}

bool TargetGrid::Cover(engine::Vec3 at, float reach, Span& span) const {
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || entries_.empty()) return false;
  // A little wider than asked, so that rounding at a cell's edge never leaves a unit out.
  reach = reach * 1.001f + 0.01f;
  span = {CellX(at.x - reach), CellX(at.x + reach), CellY(at.y - reach), CellY(at.y + reach)};
  return true;
}

}  // namespace game
