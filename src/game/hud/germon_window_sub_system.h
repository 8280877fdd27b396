#pragma once
// Rebuilds the companion window from the hero's companion records: a row per record with its
// level-up and equip actions, and the equipment slots that take a companion off. Every action
// brings the hero's companions back at once with their new level and equipment. Owned by the
// interface system, which calls it in the frames in which the hero is marked for a refresh.

namespace game {

class UISystem;
class Unit;

class GermonWindowSubSystem {
 public:
  explicit GermonWindowSubSystem(UISystem& uisys);

  /// Rebuilds the window for the hero at `playerIndex` of the interface system's refresh filter.
  void Update(int playerIndex);

  /// Whether the window offers `unit` a companion to get or level up now: a row whose level-up
  /// button takes a press (the HUD's dot on Pets).
  [[nodiscard]] static bool AnythingToLevel(const Unit& unit);

  UISystem& uisys;
};

}  // namespace game
