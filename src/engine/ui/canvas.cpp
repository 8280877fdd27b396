#include "engine/ui/canvas.h"
#include "engine/core/portable_math.h"

#include <algorithm>
#include <cmath>

#include "engine/core/room.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"

namespace engine::ui {

float CanvasScaler::ScaleFactor(Vec2 screenSize) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0)
    return 1;
  // Between width and height in log space, so that a screen twice as wide and half as high comes
  // out at 1 when matching half way.
  const float byWidth = Log2(screenSize.x / referenceResolution.x);
  const float byHeight = Log2(screenSize.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return Exp2(byWidth + (byHeight - byWidth) * match);
}

namespace {
// A canvas somewhere above: by the kinds each object lists beside its behaviours, without
// reading the behaviours on the way.
bool CanvasAbove(const GameObject& go) {
  for (const GameObject* up = go.parent(); up; up = up->parent())
    if (up->GetBehaviour<Canvas>()) return true;
  return false;
}

// The root canvases, or only those that take pointers: a canvas that lets them through still
// makes those below it part of its tree.
template <class Keep>
void Roots(const Scene& scene, std::vector<Canvas*>& out, bool pointersOnly, Keep&& keep) {
  out.clear();
  KeepRoom(out, 2 * scene.Registered<Canvas>().size());  // the ordering below copies them once
  const PoolVector<Behaviour*>& all = scene.Registered<Canvas>();
  for (std::size_t k = 0; k < all.size(); ++k) {
    // Thousands of bars, each in objects of its own: what the next ones read is asked for ahead,
    // a link further at each step, so that their waits for memory overlap.
    constexpr std::size_t kCanvas = 48, kObject = 32, kParent = 16;
    if (k + kCanvas < all.size()) {
      __builtin_prefetch(all[k + kCanvas]);
      __builtin_prefetch(reinterpret_cast<const char*>(all[k + kCanvas]) + sizeof(Canvas) - 1);
    }
    if (k + kObject < all.size()) PrefetchPlacement(all[k + kObject]->gameObject());
    if (k + kParent < all.size())
      if (const GameObject* up = all[k + kParent]->gameObject().parent()) PrefetchPlacement(*up);
    auto* c = static_cast<Canvas*>(all[k]);
    // The flag first: it settles the thousands of bars over units without a walk up their trees.
    if (pointersOnly && !c->receivesPointers) continue;
    // Asked before the walks up the tree: a canvas left out is left out whatever it is.
    if (!keep(*c)) continue;
    if (c->destroyed() || c->gameObject().destroyed() || !c->isActiveAndEnabled()) continue;
    if (CanvasAbove(c->gameObject())) continue;  // part of an outer canvas
    out.push_back(c);
  }
  // Stable by (mode, sorting order). A scene has a handful of distinct keys: the list is copied
  // behind itself key by key, in the room it keeps, instead of into the buffer of a stable sort.
  const auto key = [](const Canvas* c) {
    return std::pair{c->renderMode == RenderMode::kScreenSpaceOverlay, c->sortingOrder};
  };
  using Key = decltype(key(nullptr));
  Key distinct[8];
  int count = 0;
  for (const Canvas* c : out) {
    const Key k = key(c);
    if (std::find(distinct, distinct + count, k) != distinct + count) continue;
    if (count == 8) {
      std::stable_sort(out.begin(), out.end(),
                       [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
      return;
    }
    distinct[count++] = k;
  }
  if (count <= 1) return;
  for (int a = 1; a < count; ++a)  // a handful: insertion sort
    for (int b = a; b > 0 && distinct[b] < distinct[b - 1]; --b)
      std::swap(distinct[b - 1], distinct[b]);
  const std::size_t n = out.size();
  for (int d = 0; d < count; ++d)
    for (std::size_t i = 0; i < n; ++i)
      if (key(out[i]) == distinct[d]) out.push_back(out[i]);
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
}
}  // namespace

std::vector<Canvas*> RootCanvases(const Scene& scene) {
  std::vector<Canvas*> roots;
  RootCanvases(scene, roots);
  return roots;
}

void RootCanvases(const Scene& scene, std::vector<Canvas*>& out) {
  Roots(scene, out, false, [](const Canvas&) { return true; });
}

// Sizes flow down the tree: each rectangle is placed in its parent's, given in the parent's own
// space (origin at the parent's pivot).
struct LayoutPass {
  // The box of the laid-out rectangles in the root's space, and how a node's parent space maps
  // into it (scales and offsets only: a turn anywhere leaves the box unknown).
  struct Extent {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    bool turned = false;
    void Add(const Rect& r) {
      const float ax = r.x, bx = r.x + r.w, ay = r.y, by = r.y + r.h;
      if (!any) {
        x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
        any = true;
        return;
      }
      x0 = std::min({x0, ax, bx}), x1 = std::max({x1, ax, bx});
      y0 = std::min({y0, ay, by}), y1 = std::max({y1, ay, by});
    }
  };
  struct Space {
    Vec2 offset{};
    Vec2 scale{1, 1};
    // A point of the child's own space in the root's.
    [[nodiscard]] Space Child(const Transform& t) const {
      return {{offset.x + scale.x * t.localPosition.x, offset.y + scale.y * t.localPosition.y},
              {scale.x * t.localScale.x, scale.y * t.localScale.y}};
    }
    [[nodiscard]] Rect Map(const Rect& r) const {
      return {offset.x + scale.x * r.x, offset.y + scale.y * r.y, scale.x * r.w, scale.y * r.h};
    }
  };

  static void Root(Canvas& canvas, Vec2 screen) {
    GameObject& go = canvas.gameObject();
    RectTransform* rt = go.GetBehaviour<RectTransform>();
    Vec2 size{}, pivot{0.5f, 0.5f};
    if (canvas.renderMode == RenderMode::kScreenSpaceOverlay) {
      // The overlay's space is the screen in canvas units, so world positions below it are
      // screen pixels.
      const auto* scaler = go.GetBehaviour<CanvasScaler>();
      float factor = scaler ? scaler->ScaleFactor(screen) : 1;
      if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
      canvas.scaleFactor_ = factor;
      go.transform.setPosition({0, 0, go.transform.position().z});
      go.transform.localScale = {factor, factor, 1};
      size = screen / factor;
      pivot = {0, 0};
      if (rt) {
        rt->Set({0, 0}, {0, 0}, pivot, {0, 0}, size);
        rt->size_ = size;
        rt->laidOut_ = Vec2(go.transform.localPosition);
      }
    } else if (rt) {
      // A world-space canvas goes where its transform is; only its size is laid out.
      if (const auto* fit = go.GetBehaviour<AspectRatioFitter>(); fit && fit->isActiveAndEnabled())
        FitOwnSides(*rt, *fit, {});
      rt->size_ = rt->sizeDelta;
      size = rt->size_;
      pivot = rt->pivot;
    }
    Drive(go, rt);
    Extent extent;
    if (rt) extent.Add(rt->rect());
    for (int i = 0; i < go.childCount(); ++i)
      Node(go.child(i), size, pivot, Space{}, extent);
    canvas.extentKnown_ = extent.any && !extent.turned;
    canvas.extent_ = {extent.x0, extent.y0, extent.x1 - extent.x0, extent.y1 - extent.y0};
  }

  // What the pass needs of an object, found in one look at its behaviours.
  struct Parts {
    RectTransform* rect = nullptr;
    AspectRatioFitter* fitter = nullptr;
    bool drivers = false;  // a slider or a list
  };
  static Parts PartsOf(const GameObject& go) {
    Parts parts;
    for (int i = 0; i < go.behaviourCount(); ++i) {
      Behaviour& b = go.behaviour(i);
      if (b.destroyed()) continue;
      const void* kind = b.Kind();
      if (kind == &KindKeyOf<RectTransform> && !parts.rect)
        parts.rect = static_cast<RectTransform*>(&b);
      else if (kind == &KindKeyOf<AspectRatioFitter> && !parts.fitter)
        parts.fitter = static_cast<AspectRatioFitter*>(&b);
      else if (kind == &KindKeyOf<Slider> || kind == &KindKeyOf<ScrollRect>)
        parts.drivers = true;
    }
    return parts;
  }

  static void Node(GameObject& go, Vec2 parentSize, Vec2 parentPivot, const Space& parentSpace,
                   Extent& extent) {
    if (!go.activeSelf()) return;
    if (go.transform.localEulerAngles != Vec3{}) extent.turned = true;
    const Parts parts = PartsOf(go);
    RectTransform* rt = parts.rect;
    if (!rt) {
      const Space space = parentSpace.Child(go.transform);
      for (int i = 0; i < go.childCount(); ++i)
        Node(go.child(i), {}, {0.5f, 0.5f}, space, extent);
      return;
    }
    bool positionDriven = false;
    if (const AspectRatioFitter* fit = parts.fitter; fit && fit->isActiveAndEnabled())
      positionDriven = Fit(*rt, *fit, parentSize);

    const Vec2 origin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
    const Vec2 lo = origin + Vec2{rt->anchorMin.x * parentSize.x, rt->anchorMin.y * parentSize.y};
    const Vec2 hi = origin + Vec2{rt->anchorMax.x * parentSize.x, rt->anchorMax.y * parentSize.y};
    const Vec2 span = hi - lo;
    const Vec2 anchorPoint = lo + Vec2{span.x * rt->pivot.x, span.y * rt->pivot.y};

    Vec3& local = go.transform.localPosition;
    if (!positionDriven && Vec2(local) != rt->laidOut_)
      rt->anchoredPosition = Vec2(local) - anchorPoint;  // code moved it: that place holds
    const Vec2 placed = anchorPoint + rt->anchoredPosition;
    local.x = placed.x;
    local.y = placed.y;
    rt->laidOut_ = placed;
    rt->size_ = span + rt->sizeDelta;

    if (parts.drivers) Drive(go, rt);
    // Where this node is once its drivers placed it: a slider moves its fill.
    const Space space = parentSpace.Child(go.transform);
    extent.Add(space.Map(rt->rect()));
    for (int i = 0; i < go.childCount(); ++i)
      Node(go.child(i), rt->size_, rt->pivot, space, extent);
  }

  // Behaviours that place their children: sliders move their fill and handle, lists stack rows.
  static void Drive(GameObject& go, RectTransform* rt) {
    // Those there now, by index: behaviours go only at the frame's end, new ones join the end.
    const int count = go.behaviourCount();
    for (int i = 0; i < count; ++i)
      if (Slider* s = BehaviourAs<Slider>(&go.behaviour(i));
          s && !s->destroyed() && s->isActiveAndEnabled())
        s->UpdateVisuals();
    if (!rt) return;
    for (int i = 0; i < count; ++i)
      if (ScrollRect* list = BehaviourAs<ScrollRect>(&go.behaviour(i));
          list && !list->destroyed() && list->isActiveAndEnabled())
        list->LayoutContent();
  }

  // Width or height from the other side; true when the fitter also owns the position.
  static bool Fit(RectTransform& rt, const AspectRatioFitter& fit, Vec2 parentSize) {
    using Mode = AspectRatioFitter::Mode;
    const float ratio = fit.aspectRatio;
    if (!(ratio > 0)) return false;
    if (fit.aspectMode != Mode::kFitInParent && fit.aspectMode != Mode::kEnvelopeParent) {
      const Vec2 span{(rt.anchorMax.x - rt.anchorMin.x) * parentSize.x,
                      (rt.anchorMax.y - rt.anchorMin.y) * parentSize.y};
      FitOwnSides(rt, fit, span);
      return false;
    }
    if (parentSize.x <= 0 || parentSize.y <= 0) return false;
    const bool parentWider = parentSize.x / parentSize.y > ratio;
    const bool fitInside = fit.aspectMode == Mode::kFitInParent;
    Vec2 size;
    if (parentWider == fitInside)
      size = {parentSize.y * ratio, parentSize.y};
    else
      size = {parentSize.x, parentSize.x / ratio};
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.anchoredPosition = {0, 0};
    rt.sizeDelta = size - parentSize;
    return true;
  }

  static void FitOwnSides(RectTransform& rt, const AspectRatioFitter& fit, Vec2 span) {
    using Mode = AspectRatioFitter::Mode;
    const float ratio = fit.aspectRatio;
    if (!(ratio > 0)) return;
    const Vec2 size = span + rt.sizeDelta;
    if (fit.aspectMode == Mode::kWidthControlsHeight)
      rt.sizeDelta.y = size.x / ratio - span.y;
    else if (fit.aspectMode == Mode::kHeightControlsWidth)
      rt.sizeDelta.x = size.y * ratio - span.x;
  }
};

void Layout(Scene& scene, Vec2 canvasSize) {
  std::vector<Canvas*> roots;
  Layout(scene, canvasSize, roots);
}

void Layout(Scene& scene, Vec2 canvasSize, std::vector<Canvas*>& roots) {
  RootCanvases(scene, roots);
  for (Canvas* c : roots)
    LayoutPass::Root(*c, canvasSize);
}

void LayoutCanvas(Canvas& canvas, Vec2 canvasSize) {
  LayoutPass::Root(canvas, canvasSize);
}

bool MayShow(const Canvas& canvas, const Camera& camera, Vec2 screen) {
  if (canvas.renderMode != RenderMode::kWorldSpace || !canvas.extentKnown_) return true;
  // The box's centre through the root's transform, and a circle round it that holds the box
  // however the chain above turns or mirrors it: no turn or scale stretches a length by more
  // than the largest scale of each link (the root's own depth does not count: the box is flat).
  const Rect& e = canvas.extent_;
  const Transform& t = canvas.transform();
  const Vec3 centre = t.TransformPoint({e.x + e.w * 0.5f, e.y + e.h * 0.5f, 0});
  float stretch = std::max(std::abs(t.localScale.x), std::abs(t.localScale.y));
  for (const Transform* up = t.parent(); up != nullptr; up = up->parent()) {
    const Vec3 s = up->localScale;
    stretch *= std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  }
  const float ppu = camera.PixelsPerUnit(screen);
  // A pixel to spare for the rounding of what is drawn.
  const float reach = 0.5f * Hypot(e.w, e.h) * stretch * ppu + 1;
  const Vec2 at = camera.WorldToScreen(centre, screen);
  return at.x + reach >= 0 && at.x - reach <= screen.x && at.y + reach >= 0 &&
         at.y - reach <= screen.y;
}

void LayoutInView(Scene& scene, Vec2 canvasSize, const Camera* camera,
                  std::vector<Canvas*>& roots) {
  // Judged as they are met, while their objects are at hand: laying out one root canvas moves
  // nothing of another.
  Roots(scene, roots, false, [&](const Canvas& c) {
    return c.renderMode != RenderMode::kWorldSpace || c.receivesPointers ||
           (camera && MayShow(c, *camera, canvasSize));
  });
  for (Canvas* c : roots)
    LayoutPass::Root(*c, canvasSize);
}

void LayoutForPointers(Scene& scene, Vec2 canvasSize, std::vector<Canvas*>& roots) {
  Roots(scene, roots, true, [](const Canvas&) { return true; });
  for (Canvas* c : roots)
    LayoutPass::Root(*c, canvasSize);
}

}  // namespace engine::ui
