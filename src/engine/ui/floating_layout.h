#pragma once
// Buttons over the world (a map object's, a corpse's) sit on world-space canvases, and wherever
// the camera brings them they could lie under each other or under the screen's panels. Once per
// frame, after the camera moved, FloatingLayout shifts every floating canvas that shows a button
// on the screen by the least distance that keeps it clear of the other floating canvases, of the
// clear areas (panels, the hero) and of the screen's edges, the higher priority placed first. A
// canvas that finds no clear place within its reach is hidden (disabled) until the next pass, so
// that a tap never lands on a button drawn under another one.
//
// Guarantees:
// - Only floating canvases that show a button on the screen are moved; the others cost a check
//   of their position. A canvas that shows graphics but no button (a label) stays where it is
//   and is kept clear like a panel.
// - A shift is undone at the start of the next pass, so code that moves the canvas's parent needs
//   to know nothing of it. The canvas's own local position must not be set by code meanwhile.
// - While a finger (or the mouse button) is down, a canvas keeps last frame's place as long as it
//   is still clear, so that a press lifts on the button it came down on.
// - Hits and drawing see the same places: the pass runs between the camera and the drawing, and
//   nothing moves the canvases from there to the next frame's events.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/scene/game_object.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace engine::ui {

class Canvas;

/// On the object of a world-space canvas: it floats, as the header says.
class FloatingCanvas final : public BehaviourOf<FloatingCanvas> {
 public:
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<FloatingCanvas>; }
  /// Higher is placed first and keeps its own place; among equals, the nearer the screen's
  /// centre (where the hero stands) goes first.
  int priority = 0;
  /// Screen pixels it may move from its own place; by default the screen's whole height.
  float reach = 960;

  /// The screen pixels it was moved by in the last pass.
  [[nodiscard]] Vec2 shift() const { return shift_; }
  /// Whether the last pass found no clear place for it.
  [[nodiscard]] bool parked() const { return parked_; }

 protected:
  void OnCloned(const CloneMap&) override {
    shift_ = {};
    placed_ = hadPlace_ = false;
    moved_ = false;
    parked_ = false;
  }

 private:
  friend class FloatingLayout;
  Vec2 shift_{};
  Vec2 previous_{};  // the last pass's shift, held while a finger is down
  bool placed_ = false;
  bool hadPlace_ = false;
  Vec3 home_{};  // the local position before the shift, put back at the next pass
  bool moved_ = false;
  bool parked_ = false;
};

/// On a UI object (a panel of the HUD, the display over the hero): floating canvases leave its
/// rectangle free, grown by the margins (in its own units) while its object is active.
class ClearArea final : public BehaviourOf<ClearArea> {
 public:
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<ClearArea>; }
  float left = 0, bottom = 0, right = 0, top = 0;
};

/// The pass; it keeps its lists from frame to frame for their room.
class FloatingLayout {
 public:
  /// Screen pixels kept between a floating canvas and anything it avoids.
  static constexpr float kGap = 4;
  /// Floating canvases placed in one pass at most; a screen holds far fewer side by side, and the
  /// rest of a crowd waits hidden, so that a fight among hundreds of corpses costs no more.
  static constexpr int kMostPlaced = 40;

  /// Places the floating canvases of `scene` for a screen of `canvasSize` pixels, seen through
  /// `camera` (nothing without one).
  void Run(Scene& scene, Vec2 canvasSize, const Camera* camera);

 private:
  struct Box {
    FloatingCanvas* floating;
    Rect home;
    float order;  // squared distance from the screen's centre
    int index;    // in the scene's list, for ties
    bool movable;
  };
  [[nodiscard]] bool Clear(const Rect& r, Vec2 screen) const;
  [[nodiscard]] bool Place(const Box& box, Vec2 screen, bool hold, Vec2& shift);

  std::vector<Box> boxes_;
  std::vector<Rect> taken_;
  std::vector<Rect> near_;
  std::vector<float> ys_;
  std::vector<Vec2> spans_;
  std::vector<Canvas*> laidOut_;
};

}  // namespace engine::ui
