#pragma once
// What the event system tells the behaviours under a finger or the mouse. A press goes to the
// nearest behaviour (the hit object or one above it) that takes presses, a drag to the nearest that
// takes drags; when those differ, a drag that starts takes the pointer from the press, so a button
// inside a scroll list does not click when the list is dragged.

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class RectTransform;

/// How a canvas's root space meets the screen: identity for overlays, the camera for world space.
struct CanvasView {
  bool world = false;
  const Camera* camera = nullptr;
  Vec2 screen;

  [[nodiscard]] Vec2 ScreenToRoot(Vec2 p) const;
  [[nodiscard]] Vec2 RootToScreen(Vec2 p) const;
};

struct PointerEvent {
  /// The finger's id, or -1 for the mouse.
  int pointerId = 0;
  /// Screen pixels, y up.
  Vec2 position;
  Vec2 pressPosition;
  /// Movement since the last event of this pointer.
  Vec2 delta;
  CanvasView view;

  /// The pointer in the rectangle's own space (origin at its pivot, its units).
  [[nodiscard]] Vec2 LocalPoint(const RectTransform& rect) const;
  /// The movement in the rectangle's own units.
  [[nodiscard]] Vec2 LocalDelta(const RectTransform& rect) const;
};

class PointerHandler : public Behaviour {
 public:
  [[nodiscard]] virtual bool TakesPress() const { return false; }
  [[nodiscard]] virtual bool TakesDrag() const { return false; }
  [[nodiscard]] virtual bool TakesScroll() const { return false; }

  virtual void OnPointerDown(const PointerEvent& /*e*/) {}
  /// The press ended: lifted anywhere, cancelled, or taken over by a drag.
  virtual void OnPointerUp(const PointerEvent& /*e*/) {}
  /// Lifted over the object that took the press.
  virtual void OnPointerClick(const PointerEvent& /*e*/) {}
  virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
  virtual void OnDrag(const PointerEvent& /*e*/) {}
  virtual void OnEndDrag(const PointerEvent& /*e*/) {}
  /// The mouse wheel turned over the object; `delta` is the turn in notches (y up: away).
  virtual void OnScroll(const PointerEvent& /*e*/) {}
};

}  // namespace engine::ui
