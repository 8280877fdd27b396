/*
 * Each floating text is a pair: a scene object copied from the template, and an entity whose
 * component refers to it. CreatePopup makes both, and Run then ages and lifts the object every
 * frame and destroys the two together. Injection has to come before Run, which uses the filter
 * unchecked, while CreatePopup reports missing references and returns nullptr.
 */
#include "game/interface/popup_system.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "game/interface/scene_refs.h"

namespace game {

void PopupSystem::Inject(ecs::Injector& in) {
  in(startup);
  in(popups);
  in(world);
}

void PopupSystem::Run() {
  const float dt = engine::Time::deltaTime();
  for (int i : popups->Iterate()) {
    const ecs::Entity entity = popups->GetEntity(i);
    Popup* popup = popups->Get1(i).value.Get();
    if (!popup) {
      // Its object went some other way (the scene closing): the entity has nothing left to show.
      entity.Destroy();
      continue;
    }
    popup->timer -= dt;
    engine::Transform& t = popup->transform();
    t.setPosition(t.position() + engine::Vec3{0, kRisePerFrame, 0});
    if (popup->timer <= kDoneBelow) {
      popup->gameObject().Destroy();
      entity.Destroy();
    }
  }
}

Popup* PopupSystem::CreatePopup(engine::Vec2 pos, std::string_view text, engine::Color color,
                                std::shared_ptr<const engine::Sprite> sprite, float timer) {
  const Popup* prototype = startup ? startup->popupTemplate.Get() : nullptr;
  engine::Scene* scene = startup ? startup->gameObject().scene() : nullptr;
  if (!prototype || !scene || !world) {
    engine::log::Error("EcsStartup has no popupTemplate: the popup \"{}\" is not shown", text);
    return nullptr;
  }
  // Nothing is created until the checks above have passed, so a failed call leaves no entity
  // behind without its object.
  const ecs::Entity entity = world->NewEntity();
  PopupComponent& component = world->Get<PopupComponent>(entity);
  Popup& popup = scene->Instantiate(*prototype);
  component.value = popup;

  if (popup.text) {
    popup.text->text = std::string(text);
    popup.text->color = color;
  }
  popup.transform().setPosition({pos.x, pos.y + 1, 0});
  if (popup.icon) {
    // The test for null has to come before the next line, which moves the pointer away.
    popup.icon->gameObject().SetActive(sprite != nullptr);
    popup.icon->sprite = std::move(sprite);
  }
  popup.timer = timer;
  return &popup;
}

}  // namespace game
