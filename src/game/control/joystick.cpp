#include "game/control/joystick.h"
#include "engine/core/portable_math.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {
namespace {

// A picture on the overlay that never catches a finger, so the stick cannot block touches.
engine::GameObject& AddPiece(engine::GameObject& parent, std::string name,
                             std::shared_ptr<const engine::Sprite> sprite, float size,
                             engine::Color color) {
  engine::GameObject& go = parent.AddChild(std::move(name));
  // Where a new object at the origin lands when it is parented keeping its world position.
  go.transform.setPosition({0, 0, 0});
  auto& rect = go.AddBehaviour<engine::ui::RectTransform>();
  rect.sizeDelta = {size, size};
  auto& image = go.AddBehaviour<engine::ui::Image>();
  image.raycastTarget = false;
  image.sprite = std::move(sprite);
  image.color = color;
  return go;
}

}  // namespace

void Joystick::Init(engine::Ref<engine::GameObject> knobObject,
                    engine::Ref<engine::GameObject> shadowObject) {
  knob = std::move(knobObject);
  shadow = std::move(shadowObject);
  UpdateKnobs();
}

void Joystick::Init(std::string_view prefix, engine::Transform& parent) {
  // The run-time picture: 10 x 10 pixels, centred, 100 to the unit. Textures need the window's
  // renderer, so headless runs (and this sprite) have none; its pixels were never drawn anyway.
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "Joystick";
  sprite->width = 10;
  sprite->height = 10;
  sprite->pivot = {0.5f, 0.5f};
  sprite->pixelsPerUnit = 100;
  knob = AddPiece(parent.gameObject(), "knob." + std::string(prefix), sprite, 50, alphaGray);
  shadow =
      AddPiece(parent.gameObject(), "knobShadow." + std::string(prefix), sprite, 100, alphaGray);
  UpdateKnobs();
}

void Joystick::Start(int finger, engine::Vec2 pos) {
  start = cur = startScreen = curScreen = pos;
  _inUse = true;
  fingerId = finger;
}

void Joystick::Move(int finger, engine::Vec2 pos) {
  if (finger != fingerId) return;
  cur = curScreen = pos;
  _inUse = true;
}

void Joystick::End(int finger) {
  if (finger != fingerId) return;
  start = cur = startScreen = curScreen = {};
  _inUse = false;
  fingerId = kNoFinger;
}

void Joystick::UpdateDirection() {
  _direction = _inUse ? (cur - start).normalized() : engine::Vec2{};
  UpdateKnobs();
}

void Joystick::UpdateKnobs() {
  if (engine::GameObject* base = shadow.Get()) {
    base->SetActive(_inUse);
    base->transform.setPosition({startScreen.x, startScreen.y, 0});
  }
  if (engine::GameObject* disc = knob.Get()) {
    disc->SetActive(_inUse);
    disc->transform.setPosition(CutKnobPosition());
  }
}

engine::Vec3 Joystick::CutKnobPosition() const {
  if (engine::Vec2::Distance(curScreen, startScreen) < radius) return {curScreen.x, curScreen.y, 0};
  const float angle = engine::Atan2(_direction.y, _direction.x);
  return {startScreen.x + radius * engine::Cos(angle), startScreen.y + radius * engine::Sin(angle),
          0};
}

float Joystick::GetLength() const {
  return engine::Vec2::Distance(start, cur);
}

void Joystick::Destroy() {
  if (engine::GameObject* disc = knob.Get()) disc->Destroy();
  if (engine::GameObject* base = shadow.Get()) base->Destroy();
}

JoystickObjects MakeJoystickObjects(engine::GameObject& overlayCanvas,
                                    const engine::SpriteLibrary& sprites) {
  const float across = Joystick{}.radius * 2;
  const engine::Color asDrawn{1, 1, 1, 1};
  // Looked up before anything is built, so a missing sprite leaves the canvas untouched.
  auto baseSprite = sprites.Get("joystick_base");
  auto knobSprite = sprites.Get("joystick_knob");
  JoystickObjects out;
  out.shadow = AddPiece(overlayCanvas, "knobShadow", std::move(baseSprite), across, asDrawn);
  out.knob = AddPiece(overlayCanvas, "knob", std::move(knobSprite), across / 2, asDrawn);
  out.shadow->SetActive(false);
  out.knob->SetActive(false);
  return out;
}

}  // namespace game
