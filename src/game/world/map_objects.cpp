// The entities of the map objects: the base link, then each kind's own.

#include "engine/core/log.h"
#include "game/frame/scene_component.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/sound_manager.h"
#include "game/world/action_on_map.h"
#include "game/world/gen_portal.h"
#include "game/world/healer.h"
#include "game/world/teleport.h"

namespace game {
namespace {

// The sound is skipped when there is no SoundManager.
void BaseClick() {
  engine::log::Debug("click");
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("wooden_hit");
}

// Adds a second link to the entity that the base has made, so one entity is found both as a
// ShowButtonIfPlayer and as its own kind T.
template <class T>
ecs::Entity WithLink(ecs::Entity e, T& object) {
  e.Get<SceneComponent<T>>().Value = &object;
  return e;
}

}  // namespace

ecs::Entity ShowButtonIfPlayer::BuildEntity(ecs::World& world) {
  const ecs::Entity e = world.NewEntity();
  e.Get<SceneComponent<ShowButtonIfPlayer>>().Value = this;
  // An object without a button still gets its entity, only no click listener.
  if (Button) SceneExtensions::UpdateListener(*Button, BaseClick);
  return e;
}

ecs::Entity Teleport::BuildEntity(ecs::World& world) {
  // The base is named explicitly because BuildEntity is virtual: an unqualified call would come
  // back to this override without end.
  return WithLink(ShowButtonIfPlayer::BuildEntity(world), *this);
}

ecs::Entity ActionOnMap::BuildEntity(ecs::World& world) {
  return WithLink(ShowButtonIfPlayer::BuildEntity(world), *this);
}

ecs::Entity GenPortal::BuildEntity(ecs::World& world) {
  return WithLink(ShowButtonIfPlayer::BuildEntity(world), *this);
}

ecs::Entity Healer::BuildEntity(ecs::World& world) {
  return WithLink(ShowButtonIfPlayer::BuildEntity(world), *this);
}

}  // namespace game
