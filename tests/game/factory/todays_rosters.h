#pragma once
// The lists our rosters file holds: the balance's and the pool's numbers rest on them.

#include <string>
#include <vector>

#include "game/factory/roster_loader.h"

namespace game::testing {

inline Rosters TodaysRosters() {
  Rosters out;
  out.monsters = {"man", "slime",  "slime_red", "hamster",      "hamster_red",
                  "bee", "hopper", "hedgehog",  "hedgehog_dark"};
  for (const char* material : {"slime", "bass", "bee", "frog", "hedgehog", "hopper", "stone"}) {
    out.items.push_back(std::string("tool_") + material);
    out.items.push_back(material);
    out.items.push_back(std::string("bow_") + material);
  }
  out.items.insert(out.items.end(), {"needle", "fish", "skin"});
  out.companions = out.monsters;
  return out;
}

}  // namespace game::testing
