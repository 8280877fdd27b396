#pragma once
// A scene stepped in the frame loop's order: behaviours (the pipeline first), late update, then
// the frame's destruction. Game time starts fresh for every test.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace game::testing {

class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() { engine::Time::Reset(); }
  ~SceneFixture() override { engine::Time::Reset(); }

  void Frame(float dt = engine::Time::kFixedStep) {
    engine::Time::BeginFrame(dt);
    scene.Update();
    scene.LateUpdate();
    scene.FlushDestroyed();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      Frame();
  }

  engine::Scene scene;
};

}  // namespace game::testing
