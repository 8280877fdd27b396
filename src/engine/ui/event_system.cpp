#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/walk.h"

namespace engine::ui {
namespace {

template <class Pred>
PointerHandler* NearestHandler(GameObject* from, Pred wants) {
  for (GameObject* go = from; go; go = go->parent())
    for (PointerHandler* h : go->GetBehaviours<PointerHandler>())
      if (h->isActiveAndEnabled() && wants(*h)) return h;
  return nullptr;
}

PointerHandler* PressHandler(GameObject* from) {
  return NearestHandler(from, [](const PointerHandler& h) { return h.TakesPress(); });
}
PointerHandler* DragHandler(GameObject* from) {
  return NearestHandler(from, [](const PointerHandler& h) { return h.TakesDrag(); });
}

}  // namespace

// The raycast targets of the frame in drawing order, rebuilt after any callback ran (a click may
// open or close a window).
struct EventSystem::Frame {
  Scene& scene;
  Vec2 screen;
  const Camera* camera;
  // The event system's, kept from frame to frame for their room.
  std::vector<Target>& targets;
  std::vector<Canvas*>& roots;
  bool stale = true;

  const Target* Hit(Vec2 at) {
    if (stale) Collect();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
      if (it->area.Contains(at)) return &*it;
    return nullptr;
  }

  void Collect() {
    stale = false;
    LayoutForPointers(scene, screen, roots);
    targets.clear();
    // A screen has a few dozen things to press at most: room for them from the start, so that
    // corpses' buttons appearing in a fight take none.
    if (targets.capacity() == 0) targets.reserve(64);
    for (Canvas* canvas : roots) {
      const CanvasView view = detail::ViewOf(*canvas, screen, camera);
      if ((view.world && !camera) || !canvas->receivesPointers) continue;
      detail::Walk(*canvas, view, [&](const detail::Node& n) {
        if (!n.rect) return;
        for (int i = 0; i < n.object.behaviourCount(); ++i) {
          Behaviour& b = n.object.behaviour(i);
          const auto* g = dynamic_cast<const Graphic*>(&b);
          if (g && !b.destroyed() && g->raycastTarget && g->isActiveAndEnabled()) {
            const Rect area = n.clip ? *detail::Intersect(n.clip, n.screen) : n.screen;
            targets.push_back({&n.object, area, view});
            return;
          }
        }
      });
    }
  }
};

namespace {
EventSystem* FirstActive(const Scene& scene) {
  for (Behaviour* b : scene.Registered<EventSystem>())
    if (!b->destroyed() && !b->gameObject().destroyed() && b->isActiveAndEnabled())
      return static_cast<EventSystem*>(b);
  return nullptr;
}
}  // namespace

void EventSystem::Process(Scene& scene, Vec2 canvasSize, const Camera* camera) {
  if (EventSystem* es = FirstActive(scene)) es->Run(scene, canvasSize, camera);
}

EventSystem::HitAnswer EventSystem::HitTest(Scene& scene, Vec2 canvasSize, const Camera* camera,
                                            Vec2 at) {
  std::vector<Target> targets;
  std::vector<Canvas*> roots;
  Frame frame{scene, canvasSize, camera, targets, roots, true};
  const Target* hit = frame.Hit(at);
  if (hit == nullptr) return {};
  return {hit->object, PressHandler(hit->object), DragHandler(hit->object)};
}

EventSystem* EventSystem::current() {
  Scene* scene = Scene::Active();
  return scene ? FirstActive(*scene) : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const auto it = std::find_if(over_.begin(), over_.end(),
                               [&](const auto& entry) { return entry.first == pointerId; });
  return it != over_.end() && it->second;
}

void EventSystem::SetOver(int pointerId, bool over) {
  const auto it = std::find_if(over_.begin(), over_.end(),
                               [&](const auto& entry) { return entry.first == pointerId; });
  if (it != over_.end())
    it->second = over;
  else
    over_.emplace_back(pointerId, over);
}

void EventSystem::Run(Scene& scene, Vec2 canvasSize, const Camera* camera) {
  Frame frame{scene, canvasSize, camera, targets_, roots_, true};
  frame.Collect();  // lays out what takes pointers even in a frame without them
  over_.clear();

  // Copied: callbacks may not touch input, but the loop must not depend on it.
  const std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) {
    const bool known = pointers_.contains(t.fingerId);
    switch (t.phase) {
      case TouchPhase::kBegan:
        SetOver(t.fingerId, frame.Hit(t.position) != nullptr);
        Down(frame, t.fingerId, t.position);
        break;
      case TouchPhase::kMoved:
      case TouchPhase::kStationary:
        SetOver(t.fingerId, frame.Hit(t.position) != nullptr);
        if (known) Move(frame, t.fingerId, t.position);
        break;
      case TouchPhase::kEnded:
      case TouchPhase::kCanceled:
        SetOver(t.fingerId, frame.Hit(t.position) != nullptr);
        // Down and up within one frame reach us as an ended touch only: a tap.
        if (!known) Down(frame, t.fingerId, t.position);
        Move(frame, t.fingerId, t.position);
        Up(frame, t.fingerId, t.position, t.phase == TouchPhase::kCanceled);
        break;
    }
  }
  // Fingers that vanished without a lift (the input was reset) let go without a click.
  std::vector<int> lost;
  for (const auto& [id, p] : pointers_)
    if (id != kMouse && std::none_of(touches.begin(), touches.end(),
                                     [id = id](const Touch& t) { return t.fingerId == id; }))
      lost.push_back(id);
  for (int id : lost)
    Up(frame, id, pointers_[id].lastPosition, true);

  if (Input::isPhone()) {
    // On phones the mouse only echoes the fingers.
    if (pointers_.contains(kMouse)) Up(frame, kMouse, pointers_[kMouse].lastPosition, true);
    return;
  }
  const Vec2 at = Input::mousePosition();
  SetOver(kMouse, frame.Hit(at) != nullptr);
  if (const Vec2 turn = Input::mouseScrollDelta(); turn.x != 0 || turn.y != 0)
    if (const Target* hit = frame.Hit(at))
      if (PointerHandler* h = NearestHandler(
              hit->object, [](const PointerHandler& handler) { return handler.TakesScroll(); })) {
        h->OnScroll({kMouse, at, at, turn, hit->view});
        frame.stale = true;
      }
  if (Input::GetMouseButtonDown(0)) Down(frame, kMouse, at);
  if (pointers_.contains(kMouse)) Move(frame, kMouse, at);
  if (Input::GetMouseButtonUp(0))
    Up(frame, kMouse, at, false);
  else if (!Input::GetMouseButton(0))
    Up(frame, kMouse, at, true);  // released where we did not see it
}

void EventSystem::Down(Frame& frame, int id, Vec2 at) {
  if (pointers_.contains(id)) Up(frame, id, at, true);  // pressed again without a lift
  Pointer p;
  p.pressPosition = p.lastPosition = at;
  p.view = {false, frame.camera, frame.screen};
  if (const Target* hit = frame.Hit(at)) {
    p.view = hit->view;
    p.press = PressHandler(hit->object);
    p.drag = DragHandler(hit->object);
  }
  pointers_[id] = p;
  if (PointerHandler* h = p.press.Get()) {
    h->OnPointerDown({id, at, at, {}, p.view});
    frame.stale = true;
  }
}

void EventSystem::Move(Frame& frame, int id, Vec2 at) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  PointerEvent e{id, at, p.pressPosition, at - p.lastPosition, p.view};
  p.lastPosition = at;
  PointerHandler* drag = p.drag.Get();
  if (!drag) return;
  if (!p.dragging) {
    if (Vec2::Distance(at, p.pressPosition) < dragThreshold) return;
    p.dragging = true;
    // A drag that another behaviour takes ends the press without a click.
    Ref<PointerHandler> press = p.press;
    if (press && press != p.drag) {
      p.press = nullptr;
      press->OnPointerUp(e);
    }
    drag->OnBeginDrag(e);
    e.delta = at - p.pressPosition;  // the content follows the finger from where it came down
  }
  if (e.delta == Vec2{}) return;
  if (PointerHandler* d = p.drag.Get()) d->OnDrag(e);
  frame.stale = true;
}

void EventSystem::Up(Frame& frame, int id, Vec2 at, bool canceled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  const Pointer p = it->second;
  pointers_.erase(it);
  const PointerEvent e{id, at, p.pressPosition, {}, p.view};
  if (PointerHandler* press = p.press.Get()) {
    press->OnPointerUp(e);
    frame.stale = true;
    if (!canceled) {
      const Target* hit = frame.Hit(at);
      if (hit && PressHandler(hit->object) == press) press->OnPointerClick(e);
    }
  }
  if (p.dragging)
    if (PointerHandler* drag = p.drag.Get()) drag->OnEndDrag(e);
}

}  // namespace engine::ui
