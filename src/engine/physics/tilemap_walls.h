#pragma once
// Solid walls from a tile map: every used cell of the map collides.

#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

class Tilemap;

/// Adds static boxes covering the map's used cells (merged into few rectangles) and returns
/// their ids, so that the walls can be removed when the map goes.
std::vector<StaticBoxId> AddTilemapWalls(PhysicsWorld& world, const Tilemap& walls);

}  // namespace engine
