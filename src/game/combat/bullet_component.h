#pragma once
// A bow's shot in flight. It homes in on its target and makes the hit when it arrives; it never
// strikes anything on its way and has no range limit.

#include "ecs/entity.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace game {

struct BulletComponent {
  /// The visible dart, a copy of the frame's bullet template; it goes with the bullet entity.
  engine::Ref<engine::GameObject> go;
  /// The shooter's Dmg() at the moment of the shot.
  int dmg = 0;
  /// Where the shooter stood at the shot; nothing reads it.
  engine::Vec3 startPos;
  /// Never set: a bullet flies until it arrives or one of its two units is gone.
  float maxFlyDst = 0;
  ecs::Entity shooterEntity;
  ecs::Entity enemyEntity;
};

/// Removes the bullet's object, then its entity; an entity without a bullet is left alone.
void BulletDestroy(ecs::Entity bulletEntity);

}  // namespace game
