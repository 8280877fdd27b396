/*
 * Keeps a flag in step with trigger events: entering sets it and leaving clears it, in both cases
 * only if the other object's entity is alive and has a PlayerComponent.
 */
#include "game/combat/battle_collider.h"

#include "ecs/world.h"
#include "engine/physics/collider2d.h"
#include "game/frame/scene_extensions.h"
#include "game/units/components.h"

namespace game {
namespace {

bool IsHero(engine::Collider2D& other) {
  const ecs::Entity e = SceneExtensions::GetEntity(other.gameObject()).Value;
  return !e.IsNull() && e.IsAlive() && e.Has<PlayerComponent>();
}

}  // namespace

void BattleCollider::OnTriggerEnter2D(engine::Collider2D& other) {
  if (IsHero(other)) playerCollision = true;
}

void BattleCollider::OnTriggerExit2D(engine::Collider2D& other) {
  if (IsHero(other)) playerCollision = false;
}

}  // namespace game
