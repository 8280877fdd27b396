#pragma once
// Registers the levels of the scene and watches every dungeon for its two endings: the hero is
// gone (after two seconds the death window with its revive offer, or the way home), or every
// pack is cleared (the portal and a teleport home appear beside the hero, the portal level
// rises). Dungeons marked for removal go with their spawners, their units and every corpse.

#include <memory>
#include <optional>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/combat/dungeon_ender.h"
#include "game/corpses/corpse_component.h"
#include "game/frame/scene_component.h"
#include "game/frame/timer.h"
#include "game/units/components.h"
#include "game/world/home_return.h"
#include "game/world/level.h"

namespace game {

class CorpseSystem;
class SceneRefs;
class FactorySystem;
class SpawnerSystem;
class VideoRequest;

class LevelSystem : public ecs::System, public DungeonEnder {
 public:
  // Injected.
  ecs::Filter<ecs::Inc<SceneComponent<Level>>>* levels = nullptr;
  /// The hero exists when it is not empty.
  ecs::Filter<ecs::Inc<PlayerComponent>>* players = nullptr;
  ecs::World* world = nullptr;
  SceneRefs* core = nullptr;
  SpawnerSystem* _spawnerSystem = nullptr;
  FactorySystem* _factorySystem = nullptr;
  HomeReturn* _uiSystem = nullptr;
  /// Every corpse in the world goes with a removed dungeon.
  ecs::Filter<ecs::Inc<CorpseComponent>>* corpses = nullptr;
  CorpseSystem* _corpseSystem = nullptr;
  /// The pending death decision; none at start.
  std::optional<Timer> timer;
  /// The rewarded videos asked for while the death window shows (whether one is ready, the
  /// revive); leaving the window withdraws them.
  std::vector<std::weak_ptr<VideoRequest>> loseWindowVideos;
  // What the run's report tells.
  int dungeonsCleared = 0;
  int dungeonDeaths = 0;
  int maxPortalLevel = 0;

  void Inject(ecs::Injector& in) override;
  /// Registers every active level of the frame's scene, in the scene's find order.
  void Init() override;
  void Run() override;
  /// Gives the level its entity and registers its spawners. Throws ContentError when a spawner
  /// names a unit kind that has no definition.
  void CreateLevelEntity(Level& level);
  void DestroyDungeon() override;
  /// After a revive: every dungeon waits for the hero before it is examined again.
  void SetDungeonWaitPlayerSpawn();
  /// The death window, its revive button shown only when a rewarded video is ready.
  void ShowLoseWindow();
  /// Hides the death window and withdraws the videos asked for there: once the player has
  /// chosen, no video he asked for in it plays later.
  void HideLoseWindow();

 private:
  void DeathDecision();
  void Remove(ecs::Entity levelEntity, Level& level);
};

}  // namespace game
