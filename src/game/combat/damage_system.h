#pragma once
// Applies the frame's hits and settles deaths: defence, the bar, the sound and the flash of every
// hit; for a death the corpse, the pack's new leader or the end of the hero's followers, the kill
// credit to the companion record of the slain kind and the gold. The dead are then removed, so a
// unit that dies is gone from the world in the same frame (its figure stays for its death clip).

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/combat/damage_request.h"
#include "game/combat/destroy_request.h"
#include "game/units/components.h"

namespace game {

class CorpseMaker;
class SceneRefs;
class PopupSystem;
class UnitSystem;

class DamageSystem : public ecs::System {
 public:
  // Injected.
  /// Gives the follow camera, the HUD counters and the gold sprite.
  SceneRefs* core = nullptr;
  /// Registered under CorpseMaker; without one, slain monsters leave no corpse.
  CorpseMaker* corpseSystem = nullptr;
  PopupSystem* popup = nullptr;
  ecs::Filter<ecs::Inc<DamageRequest>>* damages = nullptr;
  ecs::Filter<ecs::Inc<UnitComponent, DestroyRequest>>* destroyUnit = nullptr;
  UnitSystem* _unitSystem = nullptr;

  /// Deaths credited to the hero's side since the start, for the run report.
  int kills = 0;
  /// Deaths of the hero since the start, for the run report.
  int heroDeaths = 0;

  void Inject(ecs::Injector& in) override;
  /// UpdateDamage, then UpdateDestroy.
  void Run() override;
  /// Applies every pending request in filter order and destroys it, applied or not. Requests
  /// with a null unit, against a protected or already dead defender are dropped; every other hit
  /// costs at least 1 hit point.
  void UpdateDamage();
  /// Removes every unit marked with DestroyRequest.
  void UpdateDestroy();
  /// The first of a dead leader's minions (in filter order) leads the others.
  void ChangeLeaderIfDeath(Unit& defUnit);

 private:
  bool damageNumbers_ = true;  // the player's switch, read once a frame
  void Apply(const DamageRequest& r);
  void Die(Unit& defender, const DamageRequest& r, ecs::Entity credited, bool hero);
};

}  // namespace game
