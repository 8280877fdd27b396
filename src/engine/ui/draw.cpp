#include "engine/ui/draw.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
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

  // The tints that buttons give their images, sorted by image: a screen's few dozen buttons
  // fit on the stack, so a frame makes no list of its own for them.
  struct Tinted {
    const Image* image;
    Color tint;
  };
  constexpr std::size_t kOnStack = 128;
  std::array<Tinted, kOnStack> onStack;
  std::vector<Tinted> more;
  std::size_t tinted = 0;
  for (const Behaviour* b : scene.Registered<Button>()) {
    if (!b->inActiveTree()) continue;
    const auto* button = static_cast<const Button*>(b);
    const Image* img = button->image.Get();
    if (img == nullptr) continue;
    if (tinted == kOnStack) more.assign(onStack.begin(), onStack.end());
    if (tinted >= kOnStack)
      more.push_back({img, button->StateTint()});
    else
      onStack[tinted] = {img, button->StateTint()};
    ++tinted;
  }
  const std::span<Tinted> tints =
      tinted > kOnStack ? std::span<Tinted>(more) : std::span<Tinted>(onStack.data(), tinted);
  // Of two buttons on one image the later wins, as it always has.
  std::stable_sort(tints.begin(), tints.end(),
                   [](const Tinted& a, const Tinted& b) { return a.image < b.image; });
  auto tintOf = [&](const Image* img) -> const Color* {
    auto it = std::upper_bound(tints.begin(), tints.end(), img,
                               [](const Image* i, const Tinted& t) { return i < t.image; });
    return it != tints.begin() && std::prev(it)->image == img ? &std::prev(it)->tint : nullptr;
  };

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
        if (tinted > 0)
          if (const auto* img = dynamic_cast<const Image*>(g))
            if (const Color* c = tintOf(img)) tint = *c;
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
