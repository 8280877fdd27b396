#include "game/world/show_button_if_player_system.h"

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/services/modal_pause.h"
#include "game/interface/scene_refs.h"

namespace game {

void ShowButtonIfPlayerSystem::Inject(ecs::Injector& in) {
  in(filter);
  in(players);
  in(world);
  in(core);
}

void ShowButtonIfPlayerSystem::Init() {
  const engine::Scene* scene = core != nullptr ? core->gameObject().scene() : nullptr;
  if (scene == nullptr) return;
  // BuildEntity is virtual, so a portal or healer adds its own link here too.
  for (ShowButtonIfPlayer* object : scene->FindObjectsOfType<ShowButtonIfPlayer>())
    object->BuildEntity(*world);
}

void ShowButtonIfPlayerSystem::Run() {
  if (players->Count() == 0) return;  // buttons keep their state while there is no hero
  const Unit& hero = players->Get2(0).value;
  if (!hero.go) return;
  const engine::Vec3 at = hero.go->transform.position();
  // A key is the player's hand on the map: while a video, an ad or a window covers the game,
  // it reaches no map object, as a tap does not.
  const bool pressE =
      engine::Input::GetKeyUp(engine::Key::kE) && engine::services::ModalPause::active() == 0;
  for (const int i : filter->Iterate()) {
    ShowButtonIfPlayer* o = filter->Get1(i).Value.Get();
    if (o == nullptr || o->disableCollide || !o->Button) continue;
    const bool near = engine::Vec3::Distance(o->transform().position(), at) < RADIUS;
    o->Button->gameObject().SetActive(near);
    if (near && pressE) {
      o->Button->Click();
      break;  // one object a release; the others wait for the next frame
    }
  }
}

}  // namespace game
