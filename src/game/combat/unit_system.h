#pragma once
// Advances every unit once a frame: its timers, its move wish into body velocity, the animator's
// speed and facing, the attack a controller asked for and its two target lists. It brings the
// hero's fallen companions back and creates the minions queued for a unit (a loaded save queues
// the hero's). It also removes units from the world and lists a unit's minions. Hit points are
// never looked at here: deaths are decided where damage lands.

#include <string>
#include <utility>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/combat/dungeon_ender.h"
#include "game/combat/target_grid.h"
#include "game/combat/target_search.h"
#include "game/units/components.h"

namespace game {

class FactorySystem;

class UnitSystem : public ecs::System {
 public:
  /// MveSpd() over this is world units per second.
  static constexpr float kSpeedDivisor = 10;
  /// Share of the gap to the wanted velocity closed each frame (not scaled by time).
  static constexpr float kVelocityBlend = 0.1f;
  /// World units of slack in the attack-distance test.
  static constexpr float kAttackSlack = 0.5f;

  // Injected.
  ecs::Filter<ecs::Inc<UnitComponent>>* units = nullptr;
  ecs::Filter<ecs::Inc<UnitComponent>, ecs::Exc<GermonComponent>>* unitsNotGermons = nullptr;
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  ecs::Filter<ecs::Inc<GermonComponent>>* germons = nullptr;
  FactorySystem* _factorySystem = nullptr;
  /// The level system: the hero's dismissal ends the dungeon.
  DungeonEnder* _levelSystem = nullptr;

  TargetSearch targetSearch = TargetSearch::indexed;

  void Inject(ecs::Injector& in) override;
  void Run() override;

  [[nodiscard]] bool enabled() const { return _enabled; }
  /// False also stops every unit's body once; true only stores the flag.
  void enabled(bool value);

  /// Opposing units nearer than the view distance, and those within attack reach (the gap between
  /// collider edges under AtkDst() + 0.5), each in filter order. Not sorted: consumers take the
  /// first. Asked again before anything they depend on changed, the lists stand as they are.
  void UpdateTargets(Unit& unit);
  /// The searches UpdateTargets has made (those that found the lists standing not counted).
  [[nodiscard]] long targetSearches() const { return targetSearches_; }
  /// Removes the unit's entity, its items and its body; the figure plays its death and goes with
  /// the animation's "Die" event. A monster's private definition goes with its record.
  void DestroyUnit(ecs::Entity unitEntity);
  /// Removes every follower of the hero, companions included, and ends the dungeon; the hero
  /// stays. Without a hero it does nothing.
  void DestroyPlayer();

  /// The units whose leader is `unit`, in filter order: companions included.
  [[nodiscard]] UnitList GetAllMinions(const Unit& unit) const;
  /// The same without companions.
  /// How many GetCommonMinions would give, without building the list (the HUD asks every frame).
  [[nodiscard]] int CountCommonMinions(const Unit& unit) const;
  [[nodiscard]] UnitList GetCommonMinions(const Unit& unit) const;
  /// "count/limit" of the common minions, e.g. "3/10".
  [[nodiscard]] std::string MinionCountAndLimitAString(const Unit& unit) const;

 private:
  void Advance(Unit& u, float dt);
  void ReviveGermons(Unit& u, float dt);

  template <class F>
  [[nodiscard]] UnitList Minions(const Unit& unit, F& filter) const;
  struct Seen {
    bool view = false;
    bool reach = false;
  };
  [[nodiscard]] Seen ScanTarget(const Unit& unit, int index, engine::Vec3 at, float view,
                                float reach, float radius) const;
  /// Both tests of an opposing unit `d` away whose collider radius is `otherRadius`.
  [[nodiscard]] static Seen Judge(float d, float view, float reach, float radius,
                                  float otherRadius) {
    // Independent of the view test: a unit can be in reach without being seen.
    return {d < view, d - (radius + otherRadius) - reach < kAttackSlack};
  }

  bool _enabled = true;
  TargetGrid grid_;
  long targetSearches_ = 0;
  // Reused by every indexed search: the filter indices of the units in view and in reach, put
  // into filter order once found (a crowd gives many candidates and few hits).
  std::vector<int> viewHits_, reachHits_;
  mutable std::vector<std::pair<int, Unit*>> found_;  // reused by every minion query
};

}  // namespace game
