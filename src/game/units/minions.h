#pragma once
// Who follows whom: the units whose leader link names a unit. MinionsOf finds them by walking a
// filter of units; InFilterOrder picks them out of a leader's followersSeen (or a spawner's
// units out of its unitsSeen) with the same result, looking only at the candidates.

#include <algorithm>
#include <utility>
#include <vector>

#include "game/units/components.h"

namespace game {

/// The units of `filter` (a filter whose first component is UnitComponent) that follow `leader`,
/// in filter order.
template <class F>
[[nodiscard]] UnitList MinionsOf(const Unit& leader, F& filter) {
  UnitList out;
  for (const int i : filter.Iterate()) {
    Unit& other = filter.Get1(i).value;
    if (other.leader == &leader) out.push_back(&other);
  }
  return out;
}

/// Of `candidates` (units that may be stale, gone or listed twice), those that are in `filter`
/// and satisfy `belongs`, with their filter index, in filter order: what a walk over the filter
/// testing `belongs` finds. Reuses `out`.
template <class F, class Belongs>
void InFilterOrder(const UnitList& candidates, F& filter, Belongs belongs,
                   std::vector<std::pair<int, Unit*>>& out) {
  out.clear();
  // Each is a unit of the filter: with room for all, the queries make no room in a fight.
  out.reserve(static_cast<std::size_t>(filter.Count()));
  for (Unit* c : candidates) {
    const int i = filter.IndexOf(c->entity.Id());
    // A reset record's entity is null, a reused one names its new owner: the storage decides.
    if (i < 0 || &filter.Get1(i).value != c || !belongs(*c)) continue;
    out.emplace_back(i, c);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace game
