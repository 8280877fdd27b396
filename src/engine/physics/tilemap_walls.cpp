/*
 * Turns a tile map's merged wall rectangles into static boxes of a physics world and keeps their
 * ids, which are the only handle for removing them later.
 */
#include "engine/physics/tilemap_walls.h"

#include "engine/scene/scene.h"
#include "engine/tilemap/tilemap.h"

namespace engine {

std::vector<StaticBoxId> AddTilemapWalls(PhysicsWorld& world, const Tilemap& walls) {
  std::vector<StaticBoxId> ids;
  for (const Bounds& box : WallRectangles(walls))
    ids.push_back(world.AddStaticBox(box));
  return ids;
}

PhysicsWorld* TilemapWalls::World() const {
  const Scene* scene = gameObject().scene();
  return scene != nullptr ? PhysicsWorld::Of(*scene) : nullptr;
}

void TilemapWalls::Rebuild(const Tilemap& walls) {
  // Must come first: ids_ is overwritten next, and the old walls could then no longer be removed.
  Clear();
  if (PhysicsWorld* world = World()) ids_ = AddTilemapWalls(*world, walls);
}

void TilemapWalls::Clear() {
  // Asked again each time: the physics world may have closed before the scene.
  if (PhysicsWorld* world = World())
    for (StaticBoxId id : ids_)
      world->RemoveStaticBox(id);
  ids_.clear();
}

}  // namespace engine
