/*
 * Wires the teleport buttons at start and carries out the moves. A button press and the way home
 * both end in TeleportTo, which moves the followers and the hero, records the location and only
 * then ends the dungeons; without a hero it does none of this.
 */
#include "game/world/teleport_system.h"

#include "game/combat/unit_system.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/scene_refs.h"

namespace game {

void TeleportSystem::Inject(ecs::Injector& in) {
  in(players);
  in(teleports);
  in(world);
  in(_unitSystem);
  in(core);
  in(_levelSystem);
}

void TeleportSystem::Init() {
  for (const int i : teleports->Iterate()) {
    Teleport* t = teleports->Get1(i).Value.Get();
    if (t == nullptr) continue;
    if (t->destroy) {
      teleports->GetEntity(i).Destroy();
      continue;
    }
    if (!t->Button) continue;
    engine::Ref<Teleport> self(t);
    // The exit is read at the press, and both Refs are tested then because either object may be
    // gone by that time. The system itself must outlive the listener.
    SceneExtensions::UpdateListener(*t->Button, [this, self] {
      if (self && self->to) TeleportToPos(self->to->transform.position());
    });
  }
}

void TeleportSystem::TeleportTo(engine::Vec3 exitPos, const std::string& locationName) {
  if (players->Count() == 0) return;  // nobody to move between a death and the way back
  Unit& hero = players->Get2(0).value;
  for (Unit* follower : _unitSystem->GetAllMinions(hero))
    if (follower->go) follower->go->transform.setPosition(exitPos);
  if (hero.go) hero.go->transform.setPosition(exitPos);
  hero.location = locationName;
  if (_levelSystem != nullptr) _levelSystem->DestroyDungeon();
}

void TeleportSystem::TeleportToHome() {
  if (core == nullptr || !core->baseEnterPoint) return;
  TeleportTo(core->baseEnterPoint->transform.position(), "home");
}

}  // namespace game
