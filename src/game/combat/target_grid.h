#pragma once
// A uniform grid of the units' positions, so that a target search looks at the units near the
// searcher instead of at every unit. Each entry keeps the unit's filter index with the position,
// collider radius and team read when the grid was built, so a search tests its candidates without
// going to their records or scene objects (a unit's team is set when it is made, and a follower
// that changes leaders stays in its pack's team). Built from the units filter at the first search
// of a frame, after the bodies have moved; a change of the filter's membership or a position set in
// the scene since (a unit put somewhere, a new one placed) makes it build again at the next search.

#include <cstdint>
#include <vector>

#include "ecs/filter.h"
#include "engine/core/math.h"
#include "game/units/components.h"

namespace game {

class TargetGrid {
 public:
  using Units = ecs::Filter<ecs::Inc<UnitComponent>>;

  /// A filed unit as it stood when the grid was built.
  struct Entry {
    engine::Vec3 position;
    float radius = 0;
    const Unit* unit = nullptr;
    int index = 0;  // in the filter
    int team = 0;
  };

  /// True when the grid may no longer describe the filter: other members, or positions set in
  /// the scene since it was built (`moves` is the scene's count of them).
  [[nodiscard]] bool Stale(const Units& units, std::uint64_t moves) const {
    return !built_ || moves != moves_ || units.version() != version_;
  }
  /// Files every unit of the filter that has a scene object under the cell of its position.
  void Build(const Units& units, std::uint64_t moves);

  /// Largest collider radius of the filed units, for the widest attack reach a search needs.
  [[nodiscard]] float maxRadius() const { return maxRadius_; }
  /// The entry of the unit at this filter index, or null when it is not filed.
  [[nodiscard]] const Entry* Filed(int index) const;
  /// Calls `visit(const Entry&)` for the units filed within `reach` of `at` on x and y (and
  /// possibly a few more), cell by cell, in filter order within a cell.
  template <class F>
  void ForEachNear(engine::Vec3 at, float reach, F&& visit) const;

 private:
  struct Span {
    int x0, x1, y0, y1;
  };
  [[nodiscard]] bool Cover(engine::Vec3 at, float reach, Span& span) const;
  [[nodiscard]] int CellX(float x) const;
  [[nodiscard]] int CellY(float y) const;

  bool built_ = false;
  std::uint64_t moves_ = 0;
  std::uint64_t version_ = 0;
  float cell_ = 4;
  float originX_ = 0, originY_ = 0;
  int columns_ = 0, rows_ = 0;
  float maxRadius_ = 0;
  std::vector<int> start_;      // per cell, its first entry; one more at the end
  std::vector<Entry> entries_;  // cell by cell, ascending filter index within a cell
  std::vector<Entry> filed_;    // by filter index while building; unit null when not filed
  std::vector<int> cellOf_;     // by filter index: its cell while building, then its entry;
                                // -1 for a unit not filed
};

template <class F>
void TargetGrid::ForEachNear(engine::Vec3 at, float reach, F&& visit) const {
  Span s{};
  if (!Cover(at, reach, s)) return;
  for (int y = s.y0; y <= s.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_);
    const int last = start_[row + static_cast<std::size_t>(s.x1) + 1];
    for (int e = start_[row + static_cast<std::size_t>(s.x0)]; e < last; ++e)
      visit(entries_[static_cast<std::size_t>(e)]);
  }
}

}  // namespace game
