#pragma once
// A scene with its physics world, run frame by frame as the frame loop runs it, and a behaviour
// that writes down the trigger notices it hears.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"

namespace engine::test {

constexpr float kDt = 1.0f / 60.0f;

/// Names a parameterised test after its case's `name`.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& p) const {
    return p.param.name;
  }
};

struct TriggerJournal : BehaviourOf<TriggerJournal> {
  std::vector<std::string>* lines = nullptr;
  const int* frame = nullptr;
  std::string tag;
  std::function<void(TriggerJournal&, Collider2D&)> onEnter;  // runs after the line is written

  void OnTriggerEnter2D(Collider2D& other) override {
    Write("enter", other);
    if (onEnter) onEnter(*this, other);
  }
  void OnTriggerExit2D(Collider2D& other) override { Write("exit", other); }
  void Write(const std::string& what, Collider2D& other) {
    std::string line = tag.empty() ? what : tag + " " + what;
    line += " " + other.name();
    if (frame) line += " @" + std::to_string(*frame);
    lines->push_back(line);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  Scene scene;
  PhysicsWorld world{scene};
  std::vector<std::string> journal;
  int frame = 0;

  /// One frame in the loop's order: physics, the behaviours, the end-of-frame destruction.
  void Frame() {
    ++frame;
    world.Step(kDt);
    scene.Update();
    scene.LateUpdate();
    scene.FlushDestroyed();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      Frame();
  }

  GameObject& Mover(const std::string& name, Vec2 at, Vec2 velocity = {}, float radius = 0.25f) {
    GameObject& go = scene.CreateObject(name);
    go.transform.localPosition = at;
    go.AddBehaviour<Rigidbody2D>().setVelocity(velocity);
    go.AddBehaviour<CircleCollider2D>().radius = radius;
    return go;
  }
  /// A box trigger without a body, with a journal on its object.
  GameObject& TriggerBox(const std::string& name, Vec2 at, Vec2 size = {1, 1}) {
    GameObject& go = scene.CreateObject(name);
    go.transform.localPosition = at;
    auto& box = go.AddBehaviour<BoxCollider2D>();
    box.size = size;
    box.isTrigger = true;
    Journal(go);
    return go;
  }
  TriggerJournal& Journal(GameObject& go, std::string tag = {}) {
    auto& j = go.AddBehaviour<TriggerJournal>();
    j.lines = &journal;
    j.frame = &frame;
    j.tag = std::move(tag);
    return j;
  }
};

inline Vec2 PositionOf(const GameObject& go) {
  return static_cast<Vec2>(go.transform.position());
}

}  // namespace engine::test
