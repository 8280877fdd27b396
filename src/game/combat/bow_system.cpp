/*
 * Turns uses of bows into bullet entities and flies them to their targets. UpdateShots stores the
 * shooter, target and damage in each bullet, and UpdateBullets works from those alone, ending in a
 * damage request or a plain removal. Inject has to fill the filters and the world before Run.
 */
#include "game/combat/bow_system.h"

#include <stdexcept>

#include "engine/scene/scene.h"
#include "game/combat/damage_request.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/scene_refs.h"
#include "game/interface/sound_manager.h"

namespace game {
namespace {

// A unit entity that still exists: bullets follow and credit only those.
bool IsLiveUnit(ecs::Entity e) {
  return e.Has<UnitComponent>();
}

}  // namespace

void BowSystem::Inject(ecs::Injector& in) {
  in(units);
  in(bullets);
  in(core);
  in(world);
}

void BowSystem::Run() {
  UpdateShots();
  UpdateBullets();
}

void BowSystem::UpdateShots() {
  for (const int i : units->Iterate()) {
    Unit& u = units->Get1(i).value;
    const ecs::Entity item = u.handItem;
    if (!item.Has<BowComponent>() || !item.Has<UseRequest>()) continue;
    if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("laser");
    // Removed before the target check, so a use without a target is spent rather than fired later
    // when one appears.
    item.Del<UseRequest>();
    if (u.atkTargets.empty()) continue;
    Unit& target = *u.atkTargets.front();
    const ecs::Entity bullet = world->NewEntity();
    BulletComponent& b = bullet.Get<BulletComponent>();
    engine::GameObject& go = NewBulletObject();
    go.transform.setPosition(u.BodyCenter());
    b.go = go;
    b.dmg = u.Dmg();
    if (u.go) b.startPos = u.go->transform.position();
    b.shooterEntity = units->GetEntity(i);
    // The target is kept as an entity, not as the pointer from atkTargets, so later frames can
    // check that it still exists.
    b.enemyEntity = SceneExtensions::GetEntity(*target.go).Value;
  }
}

void BowSystem::UpdateBullets() {
  for (const int i : bullets->Iterate()) {
    const ecs::Entity entity = bullets->GetEntity(i);
    const BulletComponent& b = bullets->Get1(i);
    engine::GameObject* go = b.go.Get();
    // This must come before the target's UnitComponent is read below.
    if (!IsLiveUnit(b.enemyEntity) || !IsLiveUnit(b.shooterEntity) || go == nullptr) {
      BulletDestroy(entity);
      continue;
    }
    const engine::Vec3 target = b.enemyEntity.Get<UnitComponent>().value.BodyCenter();
    const engine::Vec3 p = go->transform.position();
    const float d = engine::Vec3::Distance(p, target);
    // The step is shorter than the hit distance, so a bullet cannot jump past the reach of a still
    // target: from 0.12 away it moves to 0.07 and hits next frame.
    go->transform.setPosition(p + (target - p).normalized() * BULLET_SPEED);
    // Measured before this frame's step: a bullet hits in the frame after it comes in reach.
    if (d < kHitDistance) {
      // The damage request comes first because b refers to the component of the entity being
      // destroyed.
      CreateDamage(*world, b.shooterEntity, b.enemyEntity, b.dmg);
      BulletDestroy(entity);
    }
  }
}

engine::GameObject& BowSystem::NewBulletObject() {
  // Prefers the scene that holds core, and falls back to the active one when core is unset or in
  // no scene.
  engine::Scene* scene = core ? core->gameObject().scene() : nullptr;
  if (scene == nullptr) scene = engine::Scene::Active();
  if (scene == nullptr) throw std::logic_error("BowSystem: no scene to fire a bullet into");
  if (const engine::GameObject* prototype = core ? core->bulletTemplate.Get() : nullptr)
    return scene->Instantiate(*prototype);
  // A frame without a template (tests of the weapons alone) still gets an object to fly.
  return scene->CreateObject("bullet");
}

}  // namespace game
