#pragma once
// The dungeon portal: its label shows the portal level, plus and minus change it, and its button
// generates a dungeon at that level from the level template (a random walk of 4 x 4 rooms with a
// pack in every room but the first, walled in) and takes the hero and his followers into it.

#include <array>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "engine/core/math.h"
#include "game/frame/scene_component.h"
#include "game/world/gen_portal.h"
#include "game/world/level.h"

namespace game {

class SceneRefs;
class FactorySystem;
class HealerSystem;
class LevelSystem;
class TeleportSystem;

class GenPortalSystem : public ecs::System {
 public:
  /// The four lattice directions, in the order the walk draws from.
  struct Side {
    int x, y;
  };
  static constexpr std::array<Side, 4> QuadSides{{{-1, 0}, {0, 1}, {1, 0}, {0, -1}}};

  ecs::Filter<ecs::Inc<SceneComponent<GenPortal>>>* portals = nullptr;
  ecs::World* world = nullptr;
  SceneRefs* core = nullptr;
  LevelSystem* _levelSystem = nullptr;
  FactorySystem* _factorySystem = nullptr;
  HealerSystem* _healerSystem = nullptr;
  TeleportSystem* _teleportSystem = nullptr;
  /// The dungeon generated last; empty once it has been removed.
  engine::Ref<Level> lastLevel;

  void Inject(ecs::Injector& in) override;
  /// The portal's button generates; plus and minus move the portal level by one, unbounded.
  void Init() override;
  /// "Level <portal level>" on every portal's label.
  void Run() override;

  static void AddRandomListNumbers(std::vector<int>& list, int number, int count);
  /// Rooms of a dungeon at that level: 6 at every fifth level (0 and below included), else 3.
  /// Every room but the entry holds one pack.
  [[nodiscard]] static int RoomCount(int level);
  /// The minions of a pack beside its leader are drawn from this list, uniformly.
  [[nodiscard]] static std::vector<int> PackSizes();
  /// Makes the dungeon at the portal level and takes the hero into it.
  void Generate();
  /// The portal's minus and plus: the level moves by one.
  void Step(int by);
};

}  // namespace game
