#pragma once
// One pack at one place: the definition id of its leader, how many minions follow it and which
// kinds they are drawn from, and the square its leader wanders in. The spawner system turns it
// into units and watches whether the pack is wiped out; the unit id "player" makes it the hero's
// spawn point. Which units belong to it is worked out from the units themselves, never stored.

#include <string>
#include <vector>

#include "ecs/entity.h"
#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/units/unit_list.h"

namespace game {

class Unit;

class Spawner final : public engine::BehaviourOf<Spawner> {
 public:
  /// Minions of each monster pack that leave a corpse when they die.
  static constexpr int CorpseCountMax = 2;

  // Set by the level's author (or the dungeon generator).
  std::string unitId;
  int minionsCount = 1;
  /// Each minion's kind is drawn from these; an empty list becomes "man", "hamster" on creation.
  std::vector<std::string> minionIds;
  /// Half the side of the wander square.
  float radius = 30.0f;

  // Run-time state.
  bool canRespawn = false;
  bool allUnitsDied = false;
  bool startSpawn = true;
  int level = 1;
  bool restartSpawner = false;
  ecs::Entity entity;

  [[nodiscard]] bool Cleared() const { return allUnitsDied; }
  void Reset() {
    allUnitsDied = false;
    startSpawn = false;
  }
  /// Where a new leader stands: the spawner's own position.
  [[nodiscard]] engine::Vec2 RandomPoint() const;
  /// The wander grid, one unit apart: -radius inclusive to +radius exclusive on both axes, x-major.
  [[nodiscard]] std::vector<engine::Vec3> ScanPoints() const;
  /// Calls `visit` with each point of ScanPoints, in its order, without building the list.
  template <class F>
  void ForEachScanPoint(F&& visit) const {
    const engine::Vec3 p = transform().position();
    // The radius is read at every comparison and the steps accumulate, as a float loop does.
    for (float dx = -radius; dx < radius; dx += 1.0f)
      for (float dy = -radius; dy < radius; dy += 1.0f)
        visit(engine::Vec3{p.x + dx, p.y + dy, p.z});
  }

 protected:
  void Awake() override;
};

/// A registered spawner; its `entity` names this entity back.
struct UnitSpawnerComponent {
  engine::Ref<Spawner> value;
  /// Every unit given this spawner while it was registered, some of them since gone or moved to
  /// another: the spawner system looks at these instead of at all units (Unit::spawner fills it).
  UnitList unitsSeen;
};

}  // namespace game
