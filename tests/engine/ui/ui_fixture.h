#pragma once
// A scene with an event system and a 540 x 960 screen overlay, and helpers that build UI objects
// the way the scene builder does. Input goes through the same Feed calls that the platform uses.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

inline constexpr Vec2 kScreen{540, 960};

inline RectTransform& AddRect(GameObject& go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                              Vec2 position, Vec2 size) {
  auto& rt = go.AddBehaviour<RectTransform>();
  rt.Set(anchorMin, anchorMax, pivot, position, size);
  return rt;
}

/// An object with a rectangle at `position` (bottom-left corner, from the parent's bottom left).
inline GameObject& Box(Scene& scene, GameObject& parent, const std::string& name, Rect r) {
  GameObject& go = scene.CreateObject(name, &parent);
  AddRect(go, {0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.w, r.h});
  return go;
}

class UiTest : public testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    scene_.CreateObject("EventSystem").AddBehaviour<EventSystem>();
    overlay_ = &MakeCanvas("HUD", RenderMode::kScreenSpaceOverlay);
  }
  void TearDown() override { Input::Reset(); }

  GameObject& MakeCanvas(const std::string& name, RenderMode mode, int order = 0) {
    GameObject& go = scene_.CreateObject(name);
    auto& c = go.AddBehaviour<Canvas>();
    c.renderMode = mode;
    c.sortingOrder = order;
    go.AddBehaviour<RectTransform>();
    return go;
  }

  /// A button with an image as its raycast target; counts its clicks.
  Button& MakeButton(GameObject& parent, const std::string& name, Rect r, int* clicks = nullptr) {
    GameObject& go = Box(scene_, parent, name, r);
    auto& b = go.AddBehaviour<Button>();
    b.image = &go.AddBehaviour<Image>();
    if (clicks) b.AddListener([clicks] { ++*clicks; });
    return b;
  }

  /// One frame of input: age the last frame's input, feed this frame's, handle the UI events.
  void Frame(const std::function<void()>& feed = {}) {
    Input::BeginFrame();
    if (feed) feed();
    EventSystem::Process(scene_, kScreen, camera_);
  }
  /// A finger that comes down at `from` in one frame and lifts at `to` in the next.
  void Tap(Vec2 from, Vec2 to, int finger = 0) {
    Frame([&] { Input::FeedTouchDown(finger, from); });
    Frame([&] {
      Input::FeedTouchMove(finger, to);
      Input::FeedTouchUp(finger, to);
    });
  }
  [[nodiscard]] const EventSystem& events() const {
    return *scene_.FindObjectOfType<EventSystem>();
  }

  Scene scene_;
  GameObject* overlay_ = nullptr;
  const Camera* camera_ = nullptr;
};

}  // namespace engine::ui
