/*
 * Init walks the action objects once and turns their event names into callbacks in m_OnClick; the
 * button's listener later runs that list in order.
 */
#include "game/world/action_on_map_system.h"

#include "engine/core/log.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/sound_manager.h"

namespace game {

void ActionOnMapSystem::Init() {
  for (const int i : filter->Iterate()) {
    ActionOnMap* object = filter->Get1(i).Value.Get();
    if (object == nullptr || !object->Button) continue;
    // The events the map's author named become the object's click callbacks.
    for (const std::string& name : object->events)
      object->m_OnClick.push_back([this, name] {
        if (_uiSystem != nullptr) _uiSystem->OnMapEvent(name);
      });
    // The listener runs long after this loop, so it holds a Ref and checks it at each click before
    // touching the object.
    engine::Ref<ActionOnMap> self(object);
    SceneExtensions::UpdateListener(*object->Button, [self] {
      engine::log::Debug("click");
      if (!self) return;
      for (const auto& action : self->m_OnClick)
        if (action) action();
      if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("collect_loot");
    });
  }
}

}  // namespace game
