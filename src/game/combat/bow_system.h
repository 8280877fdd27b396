#pragma once
// Ranged: a use of a bow fires a bullet at the user's first attack target. Bullets home in on
// their target's current centre by a fixed step a frame (not scaled by time) and make the hit
// when they arrive; a bullet whose shooter or target is gone is removed without a hit.

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/combat/bullet_component.h"
#include "game/units/components.h"

namespace game {

class SceneRefs;

class BowSystem : public ecs::System {
 public:
  /// World units a bullet flies per frame.
  static constexpr float BULLET_SPEED = 0.05f;
  /// A bullet nearer its target than this, before its step of the frame, hits.
  static constexpr float kHitDistance = 0.1f;

  // Injected.
  ecs::Filter<ecs::Inc<UnitComponent>>* units = nullptr;
  ecs::Filter<ecs::Inc<BulletComponent>>* bullets = nullptr;
  /// Gives the bullet template.
  SceneRefs* core = nullptr;
  ecs::World* world = nullptr;

  void Inject(ecs::Injector& in) override;
  /// UpdateShots, then UpdateBullets.
  void Run() override;
  /// Consumes every bow's use: the sound "laser" (even with no target left), then a bullet from
  /// the user's body centre at its first attack target, carrying the user's Dmg().
  void UpdateShots();
  /// Moves every bullet one step; a bullet that was already in reach makes its damage request.
  void UpdateBullets();

 private:
  engine::GameObject& NewBulletObject();
};

}  // namespace game
