/*
 * Works out where an object of a canvas's tree appears on the screen, how large its units are
 * there and what clips it. NodeOf gets the parent's clip and hands back the one for the children,
 * so nested lists narrow it step by step.
 */
#include "engine/ui/walk.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui::detail {
namespace {

Rect ToScreen(const CanvasView& view, const Rect& r) {
  const Vec2 a = view.RootToScreen({r.x, r.y});
  const Vec2 b = view.RootToScreen({r.x + r.w, r.y + r.h});
  // The corners can swap sides under a negative scale, so the minimum and absolute values keep the
  // size from going negative.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

CanvasView ViewOf(const Canvas& canvas, Vec2 screen, const Camera* camera) {
  return {canvas.renderMode == RenderMode::kWorldSpace, camera, screen};
}

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
  // Rectangles that do not overlap give a zero size, which still clips, unlike an empty optional.
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Node NodeOf(GameObject& go, const CanvasView& view, const std::optional<Rect>& clip,
            std::optional<Rect>& childClip) {
  const RectTransform* rect = go.GetBehaviour<RectTransform>();
  const Rect screen = rect ? ToScreen(view, rect->worldRect()) : Rect{};
  float scale = std::abs(go.transform.lossyScale().y);
  if (view.world && view.camera) scale *= view.camera->PixelsPerUnit(view.screen);
  const auto* list = go.GetBehaviour<ScrollRect>();
  // Only the children get the narrowed clip; the list itself keeps its parent's.
  childClip = rect && list && list->isActiveAndEnabled() ? Intersect(clip, screen) : clip;
  return Node{go, rect, screen, scale, clip};
}

GameObject& RootOf(const Canvas& canvas) {
  return canvas.gameObject();
}

}  // namespace engine::ui::detail
