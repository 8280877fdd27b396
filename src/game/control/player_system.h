#pragma once
// The hero's control: touches (or, away from phones, the left mouse button as finger 0) drive the
// floating stick, and the stick's direction becomes the hero's move wish at full speed. A press
// that begins over the interface never starts the stick. The hero keeps facing the way he last
// walked, and attacks by himself whenever an enemy is within reach.

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "game/control/joystick.h"
#include "game/control/target_marks.h"
#include "game/units/components.h"

namespace game {

class SceneRefs;

class PlayerSystem : public ecs::System {
 public:
  /// A stick component at least this large turns the hero's facing on that axis.
  static constexpr float kFacingThreshold = 0.1f;

  // Injected.
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  /// Made at init, kept as long as the world.
  Joystick joystick;
  /// Gives the scene's knob and base; injected.
  SceneRefs* core = nullptr;
  /// The stick's direction this frame: a unit vector or zero. Also read by the minimap.
  engine::Vec2 moveDir;
  /// False while the minimap is open: the stick pans the map then, and the hero stands.
  bool steersHero = true;
  /// The ring under his next target and his reach while he steers; made at init from the
  /// frame's sprites.
  TargetMarks marks;

  void Inject(ecs::Injector& in) override;
  /// Takes the scene's stick pieces; without them builds its own on an overlay of its own.
  void Init() override;
  void Run() override;
  /// The stick's pieces go with the world.
  void Destroy() override;
  /// Feeds the frame's touches or mouse to the stick and copies its direction into moveDir.
  void UpdateInput();

 private:
  [[nodiscard]] bool OverUi(int pointerId) const;

  engine::Ref<engine::ui::EventSystem> eventSystem_;
  engine::Ref<engine::GameObject> ownCanvas_;
};

}  // namespace game
