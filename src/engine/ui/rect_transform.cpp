/*
 * Carries rectangles and pointer positions between a rectangle's own space, the canvas's root
 * space and the screen. Pointer input goes from screen to root and then through the inverse of the
 * object's transform. Without a world view or a camera, root and screen coordinates are the same
 * numbers.
 */
#include "engine/ui/rect_transform.h"

#include "engine/render/camera.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

void RectTransform::Set(Vec2 anchorMin_, Vec2 anchorMax_, Vec2 pivot_, Vec2 anchoredPosition_,
                        Vec2 sizeDelta_) {
  anchorMin = anchorMin_;
  anchorMax = anchorMax_;
  pivot = pivot_;
  anchoredPosition = anchoredPosition_;
  sizeDelta = sizeDelta_;
}

Rect RectTransform::worldRect() const {
  const Rect local = rect();
  const Vec3 a = transform().TransformPoint({local.x, local.y, 0});
  const Vec3 b = transform().TransformPoint({local.x + local.w, local.y + local.h, 0});
  // A negative scale can swap the two corners, so the minimum and the absolute difference keep
  // width and height from going negative.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 CanvasView::ScreenToRoot(Vec2 p) const {
  if (!world || !camera) return p;
  return Vec2(camera->ScreenToWorld(p, screen));
}

Vec2 CanvasView::RootToScreen(Vec2 p) const {
  if (!world || !camera) return p;
  return camera->WorldToScreen(p, screen);
}

Vec2 PointerEvent::LocalPoint(const RectTransform& rect) const {
  const Vec2 root = view.ScreenToRoot(position);
  return Vec2(rect.transform().InverseTransformPoint({root.x, root.y, 0}));
}

Vec2 PointerEvent::LocalDelta(const RectTransform& rect) const {
  PointerEvent before = *this;
  before.position = position - delta;
  return LocalPoint(rect) - before.LocalPoint(rect);
}

}  // namespace engine::ui
