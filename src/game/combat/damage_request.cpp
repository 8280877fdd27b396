/*
 * Puts each hit on a new entity, so several blows on one defender never overwrite each other.
 */
#include "game/combat/damage_request.h"

namespace game {

void CreateDamage(ecs::World& world, ecs::Entity attacker, ecs::Entity defender, int damage) {
  auto& r = world.NewEntity().Get<DamageRequest>();
  r.attacker = attacker;
  r.defender = defender;
  r.damage = damage;
}

}  // namespace game
