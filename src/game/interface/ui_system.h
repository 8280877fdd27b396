#pragma once
// The interface's system: the buttons' actions that reach into the game. The rewarded buff of
// the frame comes here once its video has paid; the HUD's buff button calls it directly.

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/units/components.h"

namespace game {

class UISystem : public ecs::System {
 public:
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;

  void Inject(ecs::Injector& in) override { in(players); }

  /// Buffs the hero (faster steps and blows for five minutes) with the sound "fart"; nothing
  /// while there is no hero.
  void BuffPlayer();
};

}  // namespace game
