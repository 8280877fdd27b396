#pragma once
// What the hero will hit next, shown: a ring at the feet of his current attack target, and while
// the stick is held his reach, drawn faintly round him. Only pictures: nothing reads them back.

#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace game {

class Unit;

class TargetMarks {
 public:
  /// The reach ring's tint: faint, so it marks without hiding the floor.
  static constexpr engine::Color kReachTint{1, 1, 1, 0.3f};

  /// Makes the two marks (hidden) from the sprites "target_ring" and "reach_ring"; a library
  /// without them makes none, and Show does nothing.
  void Init(engine::Scene& scene, const engine::SpriteLibrary& sprites);
  /// The ring under `hero`'s first attack target, the reach round him while `stickHeld`; both
  /// hidden without a hero.
  void Show(const Unit* hero, bool stickHeld);
  void Destroy();

  engine::Ref<engine::GameObject> targetRing;
  engine::Ref<engine::GameObject> reachRing;
};

}  // namespace game
