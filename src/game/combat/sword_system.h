#pragma once
// Melee: a use of a sword hits the user's first attack target at once, without waiting for the
// swing. The attack-target list already holds only units within reach.

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/units/components.h"

namespace game {

class SwordSystem : public ecs::System {
 public:
  // Injected.
  ecs::Filter<ecs::Inc<UnitComponent>>* units = nullptr;
  ecs::World* world = nullptr;

  void Inject(ecs::Injector& in) override;
  void Init() override;
  /// Consumes every sword's use: the sound "Hit_1" (even with no target left), then a damage
  /// request of the user's Dmg() against its first attack target.
  void Run() override;
};

}  // namespace game
