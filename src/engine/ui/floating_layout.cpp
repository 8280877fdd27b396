#include "engine/ui/floating_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/walk.h"

namespace engine::ui {
namespace {

// Edges that meet exactly after a shift computed from them may differ in the last bits.
constexpr float kSlack = 0.01f;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w - kSlack && b.x < a.x + a.w - kSlack && a.y < b.y + b.h - kSlack &&
         b.y < a.y + a.h - kSlack;
}

Rect Grow(const Rect& r, float by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

Rect Union(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Moved(const Rect& r, Vec2 by) {
  return {r.x + by.x, r.y + by.y, r.w, r.h};
}

Canvas* CanvasOf(const GameObject& go) {
  for (const GameObject* up = &go; up; up = up->parent())
    if (Canvas* c = up->GetBehaviour<Canvas>(); c && !c->destroyed()) return c;
  return nullptr;
}

// Where the canvas can be at most, from its own rectangle alone: content may reach beyond it by
// its size (the portal's small buttons do), so a canvas outside this is off the screen.
Rect Rough(const FloatingCanvas& f, const Camera& camera, Vec2 screen) {
  const auto* rt = f.gameObject().GetBehaviour<RectTransform>();
  const Vec2 at = camera.WorldToScreen(f.transform().position(), screen);
  if (rt == nullptr) return {at.x, at.y, 0, 0};
  const Vec3 scale = f.transform().lossyScale();
  const float ppu = camera.PixelsPerUnit(screen);
  const Vec2 size{std::abs(rt->sizeDelta.x * scale.x) * ppu,
                  std::abs(rt->sizeDelta.y * scale.y) * ppu};
  return {at.x - size.x * (rt->pivot.x + 1), at.y - size.y * (rt->pivot.y + 1), 3 * size.x,
          3 * size.y};
}

}  // namespace

void FloatingLayout::Run(Scene& scene, Vec2 screen, const Camera* camera) {
  boxes_.clear();
  taken_.clear();
  laidOut_.clear();
  const auto& floats = scene.Registered<FloatingCanvas>();
  // Each list holds at most one entry per floating canvas or clear area (the heights two, and
  // three more): room for them all, taken only when there are more than ever, so a crowd walking
  // across the view never makes the layout ask the heap.
  const std::size_t most = floats.size() + scene.Registered<ClearArea>().size();
  if (taken_.capacity() < most) {
    const std::size_t room = 2 * std::max(most, taken_.capacity());
    for (auto* rects : {&taken_, &near_})
      rects->reserve(room);
    boxes_.reserve(room);
    spans_.reserve(room);
    laidOut_.reserve(room);
    ys_.reserve(2 * room + 3);
  }
  // Every canvas back at its own place and shown, before anything is measured.
  for (Behaviour* b : floats) {
    auto* f = static_cast<FloatingCanvas*>(b);
    if (f->moved_) {
      f->transform().localPosition = f->home_;
      f->moved_ = false;
    }
    f->previous_ = f->shift_;
    f->hadPlace_ = f->placed_;
    f->placed_ = false;
    f->shift_ = {};
    if (f->parked_) {
      if (Canvas* c = f->gameObject().GetBehaviour<Canvas>()) c->enabled = true;
      f->parked_ = false;
    }
  }
  if (camera == nullptr || floats.empty()) return;
  const Rect view{0, 0, screen.x, screen.y};

  for (int i = 0; i < static_cast<int>(floats.size()); ++i) {
    auto* f = static_cast<FloatingCanvas*>(floats[i]);
    if (f->destroyed() || f->gameObject().destroyed() || !f->isActiveAndEnabled()) continue;
    Canvas* canvas = f->gameObject().GetBehaviour<Canvas>();
    if (canvas == nullptr || canvas->destroyed() || !canvas->isActiveAndEnabled() ||
        canvas->renderMode != RenderMode::kWorldSpace)
      continue;
    if (!Overlap(Rough(*f, *camera, screen), view)) continue;
    LayoutCanvas(*canvas, screen);
    bool shows = false, button = false;
    Rect box;
    detail::Walk(*canvas, detail::ViewOf(*canvas, screen, camera), [&](const detail::Node& n) {
      if (!n.rect) return;
      for (int k = 0; k < n.object.behaviourCount(); ++k) {
        const Behaviour& part = n.object.behaviour(k);
        const auto* g = dynamic_cast<const Graphic*>(&part);
        if (g == nullptr || part.destroyed() || !g->isActiveAndEnabled()) continue;
        box = shows ? Union(box, n.screen) : n.screen;
        shows = true;
        button = button || g->raycastTarget;
      }
    });
    if (!shows || !Overlap(box, view)) continue;
    const Vec2 fromCentre{box.x + box.w / 2 - screen.x / 2, box.y + box.h / 2 - screen.y / 2};
    boxes_.push_back(
        {f, box, fromCentre.x * fromCentre.x + fromCentre.y * fromCentre.y, i, button});
  }
  if (boxes_.empty()) return;

  for (Behaviour* b : scene.Registered<ClearArea>()) {
    const auto* area = static_cast<const ClearArea*>(b);
    if (area->destroyed() || !area->gameObject().activeInHierarchy()) continue;
    const auto* rt = area->gameObject().GetBehaviour<RectTransform>();
    Canvas* canvas = CanvasOf(area->gameObject());
    if (rt == nullptr || canvas == nullptr || !canvas->isActiveAndEnabled()) continue;
    if (std::find(laidOut_.begin(), laidOut_.end(), canvas) == laidOut_.end()) {
      LayoutCanvas(*canvas, screen);
      laidOut_.push_back(canvas);
    }
    const Rect own = rt->rect();
    const Vec3 a = area->transform().TransformPoint({own.x - area->left, own.y - area->bottom, 0});
    const Vec3 c = area->transform().TransformPoint(
        {own.x + own.w + area->right, own.y + own.h + area->top, 0});
    const CanvasView cv = detail::ViewOf(*canvas, screen, camera);
    const Vec2 p = cv.RootToScreen({a.x, a.y});
    const Vec2 q = cv.RootToScreen({c.x, c.y});
    taken_.push_back(
        {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)});
  }

  // What does not move first, then by priority, then from the screen's centre out.
  std::sort(boxes_.begin(), boxes_.end(), [](const Box& x, const Box& y) {
    if (x.movable != y.movable) return !x.movable;
    if (x.floating->priority != y.floating->priority)
      return x.floating->priority > y.floating->priority;
    if (x.order != y.order) return x.order < y.order;
    return x.index < y.index;
  });
  const float ppu = camera->PixelsPerUnit(screen);
  const bool hold = !Input::touches().empty() || Input::GetMouseButton(0);
  int placed = 0;
  for (const Box& box : boxes_) {
    FloatingCanvas& f = *box.floating;
    if (!box.movable) {
      taken_.push_back(box.home);
      continue;
    }
    Vec2 shift;
    if (placed == kMostPlaced || !Place(box, screen, hold, shift)) {
      if (Canvas* c = f.gameObject().GetBehaviour<Canvas>()) c->enabled = false;
      f.parked_ = true;
      continue;
    }
    taken_.push_back(Moved(box.home, shift));
    ++placed;
    f.placed_ = true;
    f.shift_ = shift;
    if (shift == Vec2{}) continue;
    // The screen's shift as a change of the local position under the canvas's parent.
    Transform& t = f.transform();
    const Vec3 at = t.position();
    const Vec3 to = at + Vec3{shift.x / ppu, shift.y / ppu, 0};
    const Transform* parent = t.parent();
    f.home_ = t.localPosition;
    f.moved_ = true;
    t.localPosition +=
        parent ? parent->InverseTransformPoint(to) - parent->InverseTransformPoint(at) : to - at;
  }
}

bool FloatingLayout::Clear(const Rect& r, Vec2 screen) const {
  if (r.x < kGap - kSlack || r.y < kGap - kSlack || r.x + r.w > screen.x - kGap + kSlack ||
      r.y + r.h > screen.y - kGap + kSlack)
    return false;
  const Rect around = Grow(r, kGap);
  return std::none_of(near_.begin(), near_.end(),
                      [&](const Rect& other) { return Overlap(around, other); });
}

bool FloatingLayout::Place(const Box& box, Vec2 screen, bool hold, Vec2& shift) {
  const Rect& h = box.home;
  const float reach = box.floating->reach;
  near_.clear();
  const Rect zone = Grow(h, reach + kGap);
  for (const Rect& r : taken_)
    if (Overlap(r, zone)) near_.push_back(r);
  const FloatingCanvas& f = *box.floating;
  if (hold && f.hadPlace_ && Clear(Moved(h, f.previous_), screen)) {
    shift = f.previous_;
    return true;
  }
  shift = {};
  if (Clear(h, screen)) return true;
  const float xLo = kGap - h.x, xHi = screen.x - kGap - (h.x + h.w);
  const float yLo = kGap - h.y, yHi = screen.y - kGap - (h.y + h.h);
  if (xLo > xHi + kSlack || yLo > yHi + kSlack) return false;  // larger than the screen
  // The nearest clear place has its top or bottom on an edge of something in the way or of the
  // screen, or stays at its height: each such height, nearest first, gets the nearest clear
  // place along it, until no height can beat the best found.
  ys_.assign({0, yLo, yHi});
  for (const Rect& r : near_) {
    ys_.push_back(r.y - kGap - (h.y + h.h));
    ys_.push_back(r.y + r.h + kGap - h.y);
  }
  // Ties in a full order: the browser's library sorts them otherwise than the desktop's.
  std::sort(ys_.begin(), ys_.end(), [](float a, float b) {
    return std::abs(a) != std::abs(b) ? std::abs(a) < std::abs(b) : a < b;
  });
  float best = reach * reach + kSlack;
  bool found = false;
  for (const float y : ys_) {
    if (y * y >= best) break;
    if (y < yLo - kSlack || y > yHi + kSlack) continue;
    // Shifts along this height that would meet something: open spans, merged from the left.
    spans_.clear();
    for (const Rect& r : near_)
      if (r.y - kGap - (h.y + h.h) + kSlack < y && y < r.y + r.h + kGap - h.y - kSlack)
        spans_.push_back({r.x - kGap - (h.x + h.w), r.x + r.w + kGap - h.x});
    std::sort(spans_.begin(), spans_.end(),
              [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    float x = 0, from = xLo;
    bool any = false;
    const auto consider = [&](float lo, float hi) {
      if (lo > hi + kSlack) return;
      const float at = std::clamp(0.0f, lo, std::max(lo, hi));
      if (!any || std::abs(at) < std::abs(x)) x = at;
      any = true;
    };
    for (size_t i = 0; i < spans_.size();) {
      float a = spans_[i].x, b = spans_[i].y;
      for (++i; i < spans_.size() && spans_[i].x < b - kSlack; ++i)
        b = std::max(b, spans_[i].y);
      consider(from, std::min(a, xHi));
      from = std::max(from, b);
    }
    consider(from, xHi);
    if (any && x * x + y * y < best) {
      best = x * x + y * y;
      shift = {x, y};
      found = true;
    }
  }
  return found;
}

}  // namespace engine::ui
