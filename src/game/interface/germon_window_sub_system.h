#pragma once
// Rebuilds the companion window from the hero's companion records: a row per record with its
// level-up and equip actions, and the equipment slots that take a companion off. Every action
// brings the hero's companions back at once with their new level and equipment. Owned by the
// interface system, which calls it in the frames in which the hero is marked for a refresh.

namespace game {

class UISystem;

class GermonWindowSubSystem {
 public:
  explicit GermonWindowSubSystem(UISystem& uisys);

  /// Rebuilds the window for the hero at `playerIndex` of the interface system's refresh filter.
  void Update(int playerIndex);

  UISystem& uisys;
};

}  // namespace game
