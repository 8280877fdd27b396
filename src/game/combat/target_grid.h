#pragma once
// A uniform grid of the units' positions, so that a target search looks at the units near the
// searcher instead of at every unit. It lists filter indices, so a search still sees its
// candidates in filter order and keeps the full scan's results exactly. Built from the units
// filter at the first search of a frame, after the bodies have moved; a change of the filter's
// membership or a position set in the scene since (a unit put somewhere, a new one placed) makes
// it build again at the next search.

#include <cstdint>
#include <vector>

#include "ecs/filter.h"
#include "engine/core/math.h"
#include "game/units/components.h"

namespace game {

class TargetGrid {
 public:
  using Units = ecs::Filter<ecs::Inc<UnitComponent>>;

  /// True when the grid may no longer describe the filter: other members, or positions set in
  /// the scene since it was built (`moves` is the scene's count of them).
  [[nodiscard]] bool Stale(const Units& units, std::uint64_t moves) const {
    return !built_ || moves != moves_ || units.version() != version_;
  }
  /// Files every unit of the filter that has a scene object under the cell of its position.
  void Build(const Units& units, std::uint64_t moves);

  /// Largest collider radius of the filed units, for the widest attack reach a search needs.
  [[nodiscard]] float maxRadius() const { return maxRadius_; }
  /// Filter indices of the units filed within `reach` of `at` on x and y (and possibly a few
  /// more), ascending unless `sorted` is false (then ascending within each cell). Reuses `out`.
  void Near(engine::Vec3 at, float reach, std::vector<int>& out, bool sorted = true) const;

 private:
  [[nodiscard]] int CellX(float x) const;
  [[nodiscard]] int CellY(float y) const;

  bool built_ = false;
  std::uint64_t moves_ = 0;
  std::uint64_t version_ = 0;
  float cell_ = 4;
  float originX_ = 0, originY_ = 0;
  int columns_ = 0, rows_ = 0;
  float maxRadius_ = 0;
  std::vector<int> start_;    // per cell, its first entry; one more at the end
  std::vector<int> entries_;  // filter indices, cell by cell, ascending within a cell
  std::vector<int> cellOf_;   // by filter index; -1 for a unit that is not filed
  std::vector<int> fill_;     // the next free entry per cell while building
};

}  // namespace game
