#include "game/control/player_system.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/interface/scene_refs.h"

namespace game {

void PlayerSystem::Inject(ecs::Injector& in) {
  in(players);
  in(core);
}

void PlayerSystem::Init() {
  joystick = Joystick{};
  engine::Scene* scene = core != nullptr ? core->gameObject().scene() : engine::Scene::Active();
  if (scene != nullptr) eventSystem_ = scene->FindObjectOfType<engine::ui::EventSystem>();
  marks = TargetMarks{};
  if (scene != nullptr && core != nullptr) marks.Init(*scene, core->sprites);
  if (core != nullptr && core->knob && core->shadow) {
    joystick.Init(core->knob, core->shadow);
    return;
  }
  if (scene == nullptr) return;
  // A scene without stick pieces still steers: an overlay of our own that lets pointers through.
  engine::GameObject& canvas = scene->CreateObject("JoystickCanvas");
  auto& c = canvas.AddBehaviour<engine::ui::Canvas>();
  c.renderMode = engine::ui::RenderMode::kScreenSpaceOverlay;
  c.receivesPointers = false;
  canvas.AddBehaviour<engine::ui::RectTransform>();
  ownCanvas_ = canvas;
  joystick.Init("player", canvas.transform);
}

void PlayerSystem::Destroy() {
  joystick.Destroy();
  marks.Destroy();
  if (engine::GameObject* canvas = ownCanvas_.Get()) canvas->Destroy();
}

bool PlayerSystem::OverUi(int pointerId) const {
  const engine::ui::EventSystem* es = eventSystem_.Get();
  return es != nullptr && es->IsPointerOverGameObject(pointerId);
}

void PlayerSystem::UpdateInput() {
  using engine::Input;
  if (Input::isPhone()) {
    for (const engine::Touch& t : Input::touches()) {
      switch (t.phase) {
        case engine::TouchPhase::kBegan:
          if (!OverUi(t.fingerId)) joystick.Start(t.fingerId, t.position);
          break;
        case engine::TouchPhase::kMoved:
          joystick.Move(t.fingerId, t.position);
          break;
        case engine::TouchPhase::kEnded:
        case engine::TouchPhase::kCanceled:
          joystick.End(t.fingerId);
          break;
        case engine::TouchPhase::kStationary:
          break;
      }
    }
  } else {
    // The mouse plays finger 0; the event system knows it by its own pointer id.
    const engine::Vec2 p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0) && !OverUi(engine::ui::EventSystem::kMouse))
      joystick.Start(0, p);
    if (Input::GetMouseButton(0)) joystick.Move(0, p);
    if (Input::GetMouseButtonUp(0)) joystick.End(0);
  }
  joystick.UpdateDirection();
  moveDir = joystick._direction;
}

void PlayerSystem::Run() {
  UpdateInput();
  for (const int i : players->Iterate()) {
    Unit& u = players->Get2(i).value;
    if (!u.so) continue;  // destroyed earlier in the frame
    // A stunned hero takes no input this frame.
    if (u.stunTimer > 0) continue;
    // While the stick pans the map he stands, and still strikes what comes into his reach.
    const engine::Vec2 dir = steersHero ? moveDir : engine::Vec2{};
    u.moveDir = engine::Vec3{dir.x, dir.y, 0}.normalized();
    // A released stick leaves the facing as it was: the hero keeps looking the way he walked.
    if (std::abs(dir.x) >= kFacingThreshold) u.viewDir.x = dir.x;
    if (std::abs(dir.y) >= kFacingThreshold) u.viewDir.y = dir.y;
    // Last frame's list; the weapon's cooldown decides how often he really strikes.
    u.startAttack = !u.atkTargets.empty();
  }
  const Unit* hero = players->Count() > 0 ? &players->Get2(0).value : nullptr;
  marks.Show(hero && hero->so ? hero : nullptr, joystick._inUse && steersHero);
}

}  // namespace game
