#pragma once
// A unit as the game builds it: a root with the figure right below it, the figure carrying the
// renderer, the animator with the example controller and the front end, and the equipment
// anchors below the figure. Frames run in the frame loop's order.

#include "engine/anim/animator.h"
#include "engine/anim/blank_sprites.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/figure/improved_animator.h"

namespace game::testing {

class UnitFixture : public ::testing::Test {
 protected:
  UnitFixture() : root(scene.CreateObject("Unit")), figure(root.AddChild("Figure")) {
    engine::Time::Reset();
    figure.AddBehaviour<engine::SpriteRenderer>();
    figure.AddBehaviour<engine::Animator>(engine::testing::LoadHero(sprites));
    anim = &figure.AddBehaviour<ImprovedAnimator>();
  }
  ~UnitFixture() override { engine::Time::Reset(); }

  /// Behaviours, animators, late update; destruction at the very end.
  void Frame(float dt = 1.0f / 60.0f) {
    engine::Time::BeginFrame(dt);
    scene.Update();
    engine::AdvanceAnimators(scene, engine::Time::deltaTime());
    scene.LateUpdate();
    scene.FlushDestroyed();
  }
  [[nodiscard]] std::string_view State(int layer = 0) const {
    return anim->Animator()->GetCurrentStateName(layer);
  }

  engine::testing::BlankSprites sprites;
  engine::Scene scene;
  engine::GameObject& root;
  engine::GameObject& figure;
  ImprovedAnimator* anim = nullptr;
};

}  // namespace game::testing
