#include "engine/ui/draw.h"

#include <map>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/walk.h"

namespace engine::ui {

void DrawUI(Scene& scene, const Camera* camera, Painter& painter, TextRenderer& text, UiPass pass) {
  const Vec2 screen{painter.width(), painter.height()};
  // Laid out again here: the game's update may have moved things since the events were handled.
  // Only what may show: thousands of bars over units out of view wait until they come back.
  std::vector<Canvas*> own;
  std::vector<Canvas*>& roots = pass.shown ? *pass.shown : own;
  if (pass.layout || !pass.shown) {
    if (pass.layout)
      LayoutInView(scene, screen, camera, roots);
    else
      RootCanvases(scene, roots);
    // Those laid out are judged again, by this frame's box.
    std::erase_if(roots, [&](const Canvas* c) {
      return c->renderMode == RenderMode::kWorldSpace && (!camera || !MayShow(*c, *camera, screen));
    });
  }

  std::map<const Image*, Color> tints;
  for (const Behaviour* b : scene.Registered<Button>()) {
    if (!b->inActiveTree()) continue;
    if (const Image* img = static_cast<const Button*>(b)->image.Get())
      tints[img] = static_cast<const Button*>(b)->StateTint();
  }

  for (const Canvas* canvas : roots) {
    const CanvasView view = detail::ViewOf(*canvas, screen, camera);
    if (view.world && !camera) continue;
    if (view.world &&
        (canvas->sortingOrder < pass.minWorldOrder || canvas->sortingOrder > pass.maxWorldOrder))
      continue;
    if (!view.world && !pass.rest) continue;
    detail::Walk(*canvas, view, [&](const detail::Node& n) {
      if (!n.rect) return;
      if (n.clip && (n.clip->w <= 0 || n.clip->h <= 0)) return;  // scrolled out of sight
      painter.SetClip(n.clip);
      // By index, without a list: thousands of bars and popups are visited every drawn frame.
      for (int i = 0; i < n.object.behaviourCount(); ++i) {
        const Behaviour& b = n.object.behaviour(i);
        const auto* g = dynamic_cast<const Graphic*>(&b);
        if (g == nullptr || b.destroyed() || !g->isActiveAndEnabled()) continue;
        Color tint{1, 1, 1, 1};
        if (auto it = tints.find(dynamic_cast<const Image*>(g)); it != tints.end())
          tint = it->second;
        g->Draw(DrawContext{painter, &text, n.screen, n.pixelScale, tint});
      }
    });
  }
  painter.SetClip(std::nullopt);
  if (!pass.rest) return;

  Gui gui(painter, text);
  for (Behaviour* b : scene.Registered<GuiBehaviour>())
    if (b->inActiveTree() && b->isActiveAndEnabled()) static_cast<GuiBehaviour*>(b)->DrawGui(gui);
  text.ReleaseUnused();
}

}  // namespace engine::ui
