#pragma once
// Private to the UI module: the walk over a canvas's tree that drawing and hit tests share, so
// both see the same rectangles, order and clipping.

#include <functional>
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
/// Active objects of the canvas's tree, parents before children, earlier siblings first.
void Walk(const Canvas& canvas, const CanvasView& view,
          const std::function<void(const Node&)>& visit);

}  // namespace detail
}  // namespace engine::ui
