/*
 * Removes a bullet in two steps, object first, because the entity's component holds the reference
 * to it.
 */
#include "game/combat/bullet_component.h"

#include "ecs/world.h"

namespace game {

void BulletDestroy(ecs::Entity bulletEntity) {
  if (!bulletEntity.Has<BulletComponent>()) return;
  if (engine::GameObject* go = bulletEntity.Get<BulletComponent>().go.Get()) go->Destroy();
  bulletEntity.Destroy();
}

}  // namespace game
