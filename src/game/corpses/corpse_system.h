#pragma once
// Corpses: a marked monster that dies leaves one where it fell; its timer runs down here every
// frame. Its two buttons are answered outside the pipeline, during the interface's own event
// handling: tame brings the monster back at once as a minion of the hero, within his limit;
// collect hands the hero the currencies the monster carried. Both do nothing while there is no
// hero (after his death, before a revive or the return home).

#include <string>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/combat/corpse_maker.h"
#include "game/corpses/corpse_component.h"
#include "game/units/components.h"

namespace game {

class EcsStartup;
class SceneRefs;
class FactorySystem;
class PopupSystem;
class UnitSystem;

class CorpseSystem : public ecs::System, public CorpseMaker {
 public:
  /// Seconds that a collect popup stays.
  static constexpr float kPopupSeconds = 3;

  // Injected.
  /// Gives the corpse template, the HUD counters, the currency sprites and the dead kinds' art.
  SceneRefs* core = nullptr;
  /// The frame: a corpse's buttons find this system through its pipeline while it runs.
  EcsStartup* startup = nullptr;
  ecs::World* world = nullptr;
  FactorySystem* factory = nullptr;
  /// Index 0 is the hero.
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  ecs::Filter<ecs::Inc<CorpseComponent>>* corpses = nullptr;
  PopupSystem* popup = nullptr;
  UnitSystem* _unitSystem = nullptr;

  /// Corpses tamed since the start, for the run report.
  int corpsesTamed = 0;

  void Inject(ecs::Injector& in) override;
  /// Counts every corpse's timer down; a corpse whose time is up goes with its entity.
  void Run() override;

  /// A corpse of the dead unit where its figure lies, keeping the unit's id, purse and level, on
  /// an entity of its own, its buttons wired to Tame and Collect. Without a corpse template it
  /// logs an error and leaves none.
  void CreateCorpse(Unit& unit) override;
  /// The tame button. At the hero's limit of ordinary minions the "pet" counter flashes and the
  /// corpse stays; otherwise a fresh unit of the kind and level joins him, one unit up and right
  /// of him, at full hit points, and the corpse goes.
  void Tame(ecs::Entity corpseEntity);
  /// The collect button: every currency of the purse but gold (paid at the kill) goes to the
  /// hero with a popup, the popups stacking down from two units above the corpse; the corpse goes.
  void Collect(ecs::Entity corpseEntity);
  /// Removes the corpse's object and its entity. Does nothing for an entity that is gone.
  void DestroyCorpse(ecs::Entity corpseEntity);

 private:
  [[nodiscard]] Corpse* CorpseOf(ecs::Entity corpseEntity) const;
  void ShowKind(Corpse& corpse);

  std::string artName_;  // the names of a kind's pictures, its room kept from corpse to corpse
};

}  // namespace game
