#pragma once
// Private to the UI module: the walk over a canvas's tree that drawing and hit tests share, so
// both see the same rectangles, order and clipping.

#include <optional>

#include "engine/render/painter.h"
#include "engine/scene/game_object.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

class Canvas;
class RectTransform;
class TextRenderer;

struct DrawContext {
  Painter& painter;
  TextRenderer* text;
  Rect screen;       // the graphic's rectangle on the screen
  float pixelScale;  // screen pixels per unit of the graphic's own space
  Color tint;        // state tint of a button's image, white otherwise
};

namespace detail {

struct Node {
  GameObject& object;
  const RectTransform* rect;  // nullptr: the object has no rectangle and shows nothing
  Rect screen;
  float pixelScale;
  std::optional<Rect> clip;  // where drawing and hits of this object are limited to
};

[[nodiscard]] CanvasView ViewOf(const Canvas& canvas, Vec2 screen, const Camera* camera);
[[nodiscard]] std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b);
/// The node of an active object, and the clip its children get.
[[nodiscard]] Node NodeOf(GameObject& go, const CanvasView& view, const std::optional<Rect>& clip,
                          std::optional<Rect>& childClip);
[[nodiscard]] GameObject& RootOf(const Canvas& canvas);

template <class Visit>
void VisitTree(GameObject& go, const CanvasView& view, const std::optional<Rect>& clip,
               Visit& visit) {
  if (!go.activeSelf()) return;
  std::optional<Rect> childClip;
  visit(static_cast<const Node&>(NodeOf(go, view, clip, childClip)));
  for (int i = 0; i < go.childCount(); ++i)
    VisitTree(go.child(i), view, childClip, visit);
}

/// Active objects of the canvas's tree, parents before children, earlier siblings first.
template <class Visit>
void Walk(const Canvas& canvas, const CanvasView& view, Visit&& visit) {
  VisitTree(RootOf(canvas), view, std::nullopt, visit);
}

}  // namespace detail
}  // namespace engine::ui
