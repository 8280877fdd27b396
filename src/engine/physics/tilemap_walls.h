#pragma once
// Solid walls from a tile map: every used cell of the map collides.

#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"

namespace engine {

class Tilemap;

/// Adds static boxes covering the map's used cells (merged into few rectangles) and returns
/// their ids, so that the walls can be removed when the map goes.
std::vector<StaticBoxId> AddTilemapWalls(PhysicsWorld& world, const Tilemap& walls);

/// The walls of a map that is painted at run time (a generated dungeon): they stand from
/// Rebuild until the object goes.
class TilemapWalls : public BehaviourOf<TilemapWalls> {
 public:
  TilemapWalls() = default;
  // A copy stands no walls of its own until it is rebuilt.
  TilemapWalls(const TilemapWalls& other) : BehaviourOf(other) {}

  /// Replaces the walls by those of `walls` as it is now; nothing without a physics world.
  void Rebuild(const Tilemap& walls);
  [[nodiscard]] int boxCount() const { return static_cast<int>(ids_.size()); }

 protected:
  void OnDestroy() override { Clear(); }

 private:
  void Clear();
  [[nodiscard]] PhysicsWorld* World() const;
  std::vector<StaticBoxId> ids_;
};

}  // namespace engine
