#pragma once
// Rebuilds the hero window from the hero's inventory: a row per item with its buy, upgrade and
// equip actions, and the equipment slots. Owned by the interface system, which calls it in the
// frames in which the hero is marked for a refresh.

#include <string>
#include <vector>

namespace game {

class UISystem;

class PlayerWindowSubSystem {
 public:
  explicit PlayerWindowSubSystem(UISystem& uisys);

  /// Rebuilds the window for the hero at `playerIndex` of the interface system's refresh filter.
  void Update(int playerIndex);

  UISystem& uisys;
  /// The stat lines an item row shows, in this order.
  std::vector<std::string> goodItemStats;
};

}  // namespace game
