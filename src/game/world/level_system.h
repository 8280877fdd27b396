#pragma once
// Registers the levels of the scene: each gets an entity that links to it, and its spawners are
// handed to the spawner system. The dungeon endings, the death flow and the removal of dungeons
// join this system with the dungeons themselves.

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/frame/scene_component.h"
#include "game/units/components.h"
#include "game/world/level.h"

namespace game {

class EcsStartup;
class FactorySystem;
class SpawnerSystem;

class LevelSystem : public ecs::System {
 public:
  // Injected.
  ecs::Filter<ecs::Inc<SceneComponent<Level>>>* levels = nullptr;
  /// The hero exists when it is not empty.
  ecs::Filter<ecs::Inc<PlayerComponent>>* players = nullptr;
  ecs::World* world = nullptr;
  EcsStartup* core = nullptr;
  SpawnerSystem* _spawnerSystem = nullptr;
  FactorySystem* _factorySystem = nullptr;

  void Inject(ecs::Injector& in) override;
  /// Registers every active level of the frame's scene, in the scene's find order.
  void Init() override;
  /// Gives the level its entity and registers its spawners. Throws ContentError when a spawner
  /// names a unit kind that has no definition.
  void CreateLevelEntity(Level& level);
};

}  // namespace game
