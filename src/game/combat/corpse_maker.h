#pragma once
// What the damage system needs of the corpse system: a slain monster that was marked for it
// leaves a corpse. The damage system knows only this, so it does not depend on that folder.

namespace game {

class Unit;

class CorpseMaker {
 public:
  virtual void CreateCorpse(Unit& unit) = 0;

 protected:
  ~CorpseMaker() = default;
};

}  // namespace game
