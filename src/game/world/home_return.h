#pragma once
// What the level system needs of the interface when a hero dies with no revive left: the way
// home. The level system knows only this, so it does not depend on the interface's folder.

namespace game {

class HomeReturn {
 public:
  /// The hero comes back at home, the dungeon goes and the portal level drops.
  virtual void Home() = 0;

 protected:
  ~HomeReturn() = default;
};

}  // namespace game
