#pragma once
// The interface's system: refreshes the HUD every frame, rebuilds the hero and companion windows
// when the hero is marked, drives the minimap and answers the HUD's and the death window's
// buttons and the events of the home's action objects.

#include <memory>
#include <string>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "engine/scene/game_object.h"
#include "game/hud/player_window_sub_system.h"
#include "game/units/components.h"
#include "game/world/action_on_map_system.h"
#include "game/world/home_return.h"

namespace game {

class SceneRefs;
class FactorySystem;
class GermonWindowSubSystem;
class LevelSystem;
class PlayerSystem;
class TeleportSystem;
class UnitSystem;
class Unit;
class Level;

class UISystem : public ecs::System, public HomeReturn, public MapEvents {
 public:
  /// Heroes whose windows must be rebuilt this frame.
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent, UpdateUIComponent>>* update = nullptr;
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  ecs::Filter<ecs::Inc<GermonComponent, UnitComponent>>* germons = nullptr;
  ecs::Filter<ecs::Inc<BotComponent>>* bots = nullptr;
  SceneRefs* core = nullptr;
  FactorySystem* _factorySystem = nullptr;
  LevelSystem* _levelSystem = nullptr;
  TeleportSystem* _teleportSystem = nullptr;
  UnitSystem* _unitSystem = nullptr;
  PlayerSystem* _playerSystem = nullptr;
  std::unique_ptr<PlayerWindowSubSystem> _playerWindowSubSystem;
  std::unique_ptr<GermonWindowSubSystem> _germonWindowSubSystem;
  /// The follow camera's lens size at init; the minimap puts it back when it closes.
  float DefaultOrtoSize = 6;
  /// How fast the stick moves the minimap's point.
  static constexpr float MinimapSpeed = 60.0f;
  /// The minimap's lens size.
  static constexpr float MinimapOrtoSize = 70.0f;
  bool minimapEnabled = false;
  /// Returns home by the HUD's button since the process started; every n-th shows an
  /// interstitial.
  static inline int GoToHomeCount = 0;
  /// Revives so far, for the run's report.
  int revives = 0;

  UISystem();
  ~UISystem() override;

  void Inject(ecs::Injector& in) override;
  /// Wires the HUD's buttons, the currency shop, the windows and the death window.
  void Init() override;
  /// The minion price, the windows of a marked hero, the HUD, the minimap keys and its point.
  void Run() override;

  /// Fills the currency shop's entries: each adds 10 of its currency to the hero's purse.
  void InitDonate();
  /// The counters, the companion slots and the hit-point bar of the hero at `playerIndex`.
  void UpdateHUD(int playerIndex);
  /// The zoomed-out view: a wide lens on the follow camera, which follows the minimap's point
  /// while the stick pans it; the hero stands meanwhile.
  void EnableMinimap();
  /// Back to the hero's view.
  void DisableMinimap();

  /// Buffs the hero (faster steps and blows for five minutes) with the sound "fart"; nothing
  /// while there is no hero.
  void BuffPlayer();
  /// The pause button, Esc and P: the settings window opens (the game stops) or closes.
  void TogglePause();
  /// The death window's revive: a rewarded video, and the revive once it paid.
  void ShowVideoRevive();
  /// The hero comes back where he fell, protected for a moment, his companions at once.
  void Revive();
  /// The hero comes back at home; the dungeon goes; the portal level drops by 5, to 1 at least.
  void Home() override;
  /// The HUD's home button: the hero and his followers go home, and on every n-th return an
  /// interstitial shows (n from the remote tuning; 0 never). While the hero lies dead it does
  /// nothing and counts nothing, until the death window shows: then it is the window's Home.
  void GoToHome();
  /// Logs the event and opens its window.
  void OnMapEvent(const std::string& name) override;
  /// "open_hero_window" and "open_companion_window" show their windows; other names do nothing.
  void OpenWindow(const std::string& event);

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
  /// The HUD's companion slots from `unit`'s equipped companions, in their order: a live one's
  /// hit points, a fallen one's time until it comes back; slots beyond them blank.
  void UpdateGermonSlots(const Unit& unit);

 private:
  /// The camera on the minimap's point, and the point moved by the stick.
  void PanMinimap();
  /// The dungeon's level on the HUD, "Dungeon cleared!" once a dungeon is won, the buff's time
  /// left on its button and, while the hero lies dead, his bar at 0.
  void UpdateMoments();
  /// What the first game's hints need to know this frame.
  void UpdateHints(bool covered, bool inDungeon);

  engine::Ref<Level> trackedDungeon_;  // the dungeon whose gold is counted
  int goldAtEntry_ = 0;
  bool clearedShown_ = false;
  int lastMaxHp_ = 0;
  int buffSecondsShown_ = -1;
  bool inDungeon_ = false;
  bool heroSeen_ = false;  // a hero has been created since the game started

  engine::Ref<engine::GameObject> followedBeforeMinimap_;
};

}  // namespace game
