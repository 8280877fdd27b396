#pragma once
// The interface's system: the buttons' actions that reach into the game. Here so far: the buff,
// the death window's revive and way home, and the events of the home's action objects.

#include <string>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/units/components.h"
#include "game/world/action_on_map_system.h"
#include "game/world/home_return.h"

namespace game {

class EcsStartup;
class FactorySystem;
class LevelSystem;

class UISystem : public ecs::System, public HomeReturn, public MapEvents {
 public:
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  EcsStartup* core = nullptr;
  FactorySystem* _factorySystem = nullptr;
  LevelSystem* _levelSystem = nullptr;
  /// Revives so far, for the run's report.
  int revives = 0;

  void Inject(ecs::Injector& in) override {
    in(players);
    in(core);
    in(_factorySystem);
    in(_levelSystem);
  }
  /// Wires the death window: revive plays a video, home goes home.
  void Init() override;

  /// Buffs the hero (faster steps and blows for five minutes) with the sound "fart"; nothing
  /// while there is no hero.
  void BuffPlayer();
  /// The death window's revive: a rewarded video, and the revive once it paid.
  void ShowVideoRevive();
  /// The hero comes back where he fell, protected for a moment, his companions at once.
  void Revive();
  /// The hero comes back at home; the dungeon goes; the portal level drops by 5, to 1 at least.
  void Home() override;
  /// The windows come with the HUD; until then the events are logged.
  void OnMapEvent(const std::string& name) override;
};

}  // namespace game
