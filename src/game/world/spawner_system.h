#pragma once
// Turns spawners into packs. Every run it works out each registered spawner's living units from
// the list of all units, notes whether the pack is wiped out, creates the pack when the spawner
// is started or may respawn, and kills a pack through damage on request. The spawner whose unit
// id is "player" creates the hero. Runs last in the pipeline, so deaths of this frame and a hero
// spawn point switched off this frame are already seen.

#include <utility>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "engine/scene/object.h"
#include "game/units/components.h"
#include "game/units/spawner.h"

namespace game {

class FactorySystem;
class Level;
class UnitSystem;

class SpawnerSystem : public ecs::System {
 public:
  // Injected.
  ecs::World* world = nullptr;
  FactorySystem* factory = nullptr;
  UnitSystem* _unitSystem = nullptr;
  ecs::Filter<ecs::Inc<UnitComponent>>* units = nullptr;
  ecs::Filter<ecs::Inc<UnitSpawnerComponent>>* spawners = nullptr;

  void Inject(ecs::Injector& in) override;
  void Run() override;

  /// Gives every spawner of the level an entity, in list order. A unit id or minion id that
  /// names no definition is a ContentError naming the spawner, the level's map and the id.
  void InitLevel(Level& level);
  /// The units that belong to the spawner, in filter order.
  [[nodiscard]] std::vector<ecs::Entity> GetSpawnerUnits(const Spawner& spawner);
  /// The same into `out`, which is reused.
  void GetSpawnerUnits(const Spawner& spawner, std::vector<ecs::Entity>& out);
  /// Ends a registered spawner with its units, its scene object and its entity.
  void DestroySpawner(ecs::Entity spawnerEntity);

 private:
  void CreatePack(Spawner& spawner);

  std::vector<ecs::Entity> pack_;             // the run's units of one spawner
  std::vector<std::pair<int, Unit*>> found_;  // reused by every query
};

}  // namespace game
