#pragma once
// A hit travels as an entity of its own that carries only this: the damage system applies it at
// its next run and then destroys it, applied or not.

#include "ecs/entity.h"
#include "ecs/world.h"

namespace game {

struct DamageRequest {
  ecs::Entity attacker;
  ecs::Entity defender;
  int damage = 0;
};

/// The only way a hit is made: a new entity in `world` with the request.
void CreateDamage(ecs::World& world, ecs::Entity attacker, ecs::Entity defender, int damage);

}  // namespace game
