#pragma once
// Turns the frame's touches and mouse into UI events: presses, releases, clicks and drags on the
// top-most raycast target under each pointer (screen overlays above world-space canvases, higher
// sorting orders above lower, later siblings above earlier). It also answers, per pointer, whether
// the pointer is over the UI, so that a touch that begins on a button never steers the hero.
// Lives on a scene object; one per scene. Needs no window.

#include <map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/scene/game_object.h"
#include "engine/ui/pointer.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace engine::ui {

class Canvas;

class EventSystem final : public BehaviourOf<EventSystem> {
 public:
  /// Listed in the scene, so that each frame finds it without looking for it.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<EventSystem>; }
  static constexpr int kMouse = -1;
  /// Screen pixels a pointer moves before a press turns into a drag.
  float dragThreshold = 10;

  /// Once per frame, after input is read and before the game's update: lays out the canvases for
  /// a screen of `canvasSize` pixels and dispatches the frame's pointer events through the scene's
  /// event system (nothing when it has none). World-space canvases are hit through `camera`
  /// (skipped when it is nullptr). Every finger counts; the mouse only when not on a phone.
  static void Process(Scene& scene, Vec2 canvasSize, const Camera* camera);

  /// What a pointer put down at `at` (screen pixels) would meet now, found as Process finds it:
  /// the top-most raycast target, the behaviour its press goes to and the one its drag goes to.
  /// A script that plays through the pointer asks it before it taps.
  struct HitAnswer {
    GameObject* object = nullptr;
    PointerHandler* press = nullptr;
    PointerHandler* drag = nullptr;
  };
  [[nodiscard]] static HitAnswer HitTest(Scene& scene, Vec2 canvasSize, const Camera* camera,
                                         Vec2 at);

  /// The first active event system of the active scene, or nullptr.
  [[nodiscard]] static EventSystem* current();

  /// Whether this pointer (a finger id, or kMouse) was over a raycast target of an active canvas
  /// when the frame's events were processed.
  [[nodiscard]] bool IsPointerOverGameObject(int pointerId = kMouse) const;

 protected:
  void OnCloned(const CloneMap&) override {
    pointers_.clear();
    over_.clear();
    targets_.clear();
    roots_.clear();
  }

 private:
  struct Pointer {
    Ref<PointerHandler> press;
    Ref<PointerHandler> drag;
    CanvasView view;
    Vec2 pressPosition, lastPosition;
    bool dragging = false;
  };
  struct Frame;
  struct Target {
    GameObject* object;
    Rect area;  // on the screen, clipped
    CanvasView view;
  };

  void Run(Scene& scene, Vec2 canvasSize, const Camera* camera);
  void Down(Frame& frame, int id, Vec2 at);
  void Move(Frame& frame, int id, Vec2 at);
  void Up(Frame& frame, int id, Vec2 at, bool canceled);

  void SetOver(int pointerId, bool over);

  std::map<int, Pointer> pointers_;
  std::vector<std::pair<int, bool>> over_;  // this frame's pointers; a few at most
  std::vector<Target> targets_;
  std::vector<Canvas*> roots_;
};

}  // namespace engine::ui
