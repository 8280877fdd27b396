#include "engine/physics/tilemap_walls.h"

#include "engine/tilemap/tilemap.h"

namespace engine {

std::vector<StaticBoxId> AddTilemapWalls(PhysicsWorld& world, const Tilemap& walls) {
  std::vector<StaticBoxId> ids;
  for (const Bounds& box : WallRectangles(walls))
    ids.push_back(world.AddStaticBox(box));
  return ids;
}

}  // namespace engine
