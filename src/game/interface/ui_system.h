#pragma once
// The interface's system: the buttons' actions that reach into the game. Here so far: the buff,
// the death window's revive and way home, and the events of the home's action objects.

#include <string>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/units/components.h"
#include "game/world/action_on_map_system.h"
#include "game/world/home_return.h"

namespace game {

class EcsStartup;
class FactorySystem;
class LevelSystem;
class TeleportSystem;
class Unit;

class UISystem : public ecs::System, public HomeReturn, public MapEvents {
 public:
  /// Heroes whose windows must be rebuilt this frame.
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent, UpdateUIComponent>>* update = nullptr;
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  ecs::Filter<ecs::Inc<GermonComponent, UnitComponent>>* germons = nullptr;
  ecs::Filter<ecs::Inc<BotComponent>>* bots = nullptr;
  EcsStartup* core = nullptr;
  FactorySystem* _factorySystem = nullptr;
  LevelSystem* _levelSystem = nullptr;
  TeleportSystem* _teleportSystem = nullptr;
  /// Returns home by the HUD's button since the process started; every n-th shows an
  /// interstitial.
  static inline int GoToHomeCount = 0;
  /// Revives so far, for the run's report.
  int revives = 0;

  void Inject(ecs::Injector& in) override;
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
  /// The HUD's home button: the hero and his followers go home, and on every n-th return an
  /// interstitial shows (n from the remote tuning; 0 never).
  void GoToHome();
  /// The windows come with the HUD; until then the events are logged.
  void OnMapEvent(const std::string& name) override;

  /// A count in a few characters: 899, 0.9k, 1.2k, 15k, 0.9M, 2B (cut to one decimal, not
  /// rounded).
  [[nodiscard]] static std::string ScoreShow(int Score);
  /// The enemies as text, empty when there are none.
  [[nodiscard]] std::string EnemiesText() const;
  /// Computer-driven units that do not follow the hero; 0 without a hero.
  [[nodiscard]] int NotPlayerBotsCount() const;
  /// Takes the live companions of the unit of `unitEntity` away and lets the unit system summon
  /// the equipped ones again at once, with their current level and equipment.
  void RespawnGermons(ecs::Entity unitEntity);
  /// The live companions that follow `unit`, in filter order.
  [[nodiscard]] std::vector<ecs::Entity> GetUnitGermonsEntities(const Unit& unit) const;
};

}  // namespace game
