#pragma once
// The floating stick: where a finger comes down its base appears, and the direction from there to
// the finger is the hero's walking direction, at full speed however far the finger went. The knob
// follows the finger but stays on the base's rim. Points are screen pixels of the overlay canvas
// (origin bottom left, y up), so placing the knob at a touch point puts it under the finger.

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"

namespace game {

class Joystick {
 public:
  static constexpr int kNoFinger = -1;

  /// The small disc under the finger and the base shown at the touch-down point.
  engine::Ref<engine::GameObject> knob;
  engine::Ref<engine::GameObject> shadow;
  /// Screen pixels: the farthest the knob goes from the base.
  float radius = 100;
  /// Touch-down and current finger points for the direction...
  engine::Vec2 start;
  engine::Vec2 cur;
  /// ...and for placing the base and the knob.
  engine::Vec2 startScreen;
  engine::Vec2 curScreen;
  /// Unit vector from start to cur, or zero.
  engine::Vec2 _direction;
  bool _inUse = false;
  int fingerId = kNoFinger;
  /// Tint of the knob and base that the stick builds itself.
  engine::Color alphaGray{0.5f, 0.5f, 0.5f, 0.5f};

  /// Takes over existing objects (hidden until a finger comes down).
  void Init(engine::Ref<engine::GameObject> knobObject,
            engine::Ref<engine::GameObject> shadowObject);
  /// Builds its own knob ("knob." + prefix, 50 x 50) and base ("knobShadow." + prefix, 100 x 100)
  /// under `parent`, a screen overlay or a part of one.
  void Init(std::string_view prefix, engine::Transform& parent);

  /// A finger came down: it holds the stick, taking it from any finger that held it.
  void Start(int finger, engine::Vec2 pos);
  /// Only the holding finger moves the stick.
  void Move(int finger, engine::Vec2 pos);
  /// Only the holding finger releases it.
  void End(int finger);
  void UpdateDirection();
  /// Shown exactly while in use: the base at the touch-down point, the knob at CutKnobPosition().
  void UpdateKnobs();
  /// The finger's point, or the point of the rim in the stick's direction when the finger is
  /// beyond it.
  [[nodiscard]] engine::Vec3 CutKnobPosition() const;
  /// Distance from the touch-down point to the finger.
  [[nodiscard]] float GetLength() const;
  /// Destroys the knob's and the base's objects.
  void Destroy();
};

/// The game's own stick pieces, made by the scene builder from our art.
struct JoystickObjects {
  engine::Ref<engine::GameObject> knob;
  engine::Ref<engine::GameObject> shadow;
};

/// Adds the stick's base ("joystick_base", twice the stick's radius across) and its knob
/// ("joystick_knob", half that) to a screen overlay, base first so it draws under the knob. They
/// catch no pointers and start hidden. A missing sprite is a content error naming it.
JoystickObjects MakeJoystickObjects(engine::GameObject& overlayCanvas,
                                    const engine::SpriteLibrary& sprites);

}  // namespace game
