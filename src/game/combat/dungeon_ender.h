#pragma once
// What the unit system and the teleports need of the level system: the end of every dungeon.
// They know only this, so they do not depend on the world's folder.

namespace game {

class DungeonEnder {
 public:
  /// The portal goes home, the home teleport away, the hero's spawn point back to the home's
  /// arrival point, and every dungeon is removed at the level system's next run.
  virtual void DestroyDungeon() = 0;

 protected:
  ~DungeonEnder() = default;
};

}  // namespace game
