#pragma once
// Who follows whom. There is no list of a leader's minions: they are the units whose leader link
// names it, found anew from a filter of units whenever they are needed.

#include <vector>

#include "game/units/components.h"

namespace game {

/// The units of `filter` (a filter whose first component is UnitComponent) that follow `leader`,
/// in filter order.
template <class F>
[[nodiscard]] std::vector<Unit*> MinionsOf(const Unit& leader, F& filter) {
  std::vector<Unit*> out;
  for (const int i : filter.Iterate()) {
    Unit& other = filter.Get1(i).value;
    if (other.leader == &leader) out.push_back(&other);
  }
  return out;
}

}  // namespace game
