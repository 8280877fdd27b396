#include "game/combat/sword_system.h"

#include "game/combat/damage_request.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/sound_manager.h"

namespace game {

void SwordSystem::Inject(ecs::Injector& in) {
  in(units);
  in(world);
}

void SwordSystem::Init() {
  // Uses are marked from the first swing of a fight on: their storage is made before it.
  (void)world->GetPool<UseRequest>();
}

void SwordSystem::Run() {
  for (const int i : units->Iterate()) {
    Unit& u = units->Get1(i).value;
    const ecs::Entity item = u.handItem;
    if (!item.Has<SwordComponent>() || !item.Has<UseRequest>()) continue;
    // Removed before the target check, so a use without a target is spent and cannot strike later.
    item.Del<UseRequest>();
    if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("Hit_1");
    if (u.atkTargets.empty()) continue;
    // UpdateTargets fills this list in filter order, so the front is not necessarily the nearest.
    Unit& target = *u.atkTargets.front();
    CreateDamage(*world, units->GetEntity(i), SceneExtensions::GetEntity(*target.go).Value,
                 u.Dmg());
  }
}

}  // namespace game
