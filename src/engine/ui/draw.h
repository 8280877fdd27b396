#pragma once
// Drawing of the UI, after the world: world-space canvases through the camera, then screen
// overlays, each in canvas order, then the immediate-mode GUI of the behaviours that have one.
// Headless runs draw nothing and need none of this.

#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace engine::ui {

class Canvas;

/// Handed to DrawGui: labels in screen pixels of the canvas, origin bottom left, y up.
class Gui {
 public:
  Gui(Painter& painter, TextRenderer& text) : painter_(painter), text_(text) {}
  [[nodiscard]] Vec2 screenSize() const { return {painter_.width(), painter_.height()}; }
  void Label(const Rect& rect, std::string_view content, int pixelSize, Color color,
             TextAnchor alignment = TextAnchor::kUpperLeft) {
    ui::Label(painter_, text_, rect, content, pixelSize, color, alignment);
  }

 private:
  Painter& painter_;
  TextRenderer& text_;
};

/// A behaviour that draws immediate-mode GUI every drawn frame (a frame-time readout).
class GuiBehaviour : public Behaviour {
 public:
  /// Listed in the scene: drawing finds them without walking the scene.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<GuiBehaviour>; }
  virtual void DrawGui(Gui& gui) = 0;
};

/// Which world-space canvases a call draws, by their sorting order, so that the world's sprites
/// can be drawn between them; `rest` adds the screen overlays and the GUI.
struct UiPass {
  int minWorldOrder = std::numeric_limits<int>::min();
  int maxWorldOrder = std::numeric_limits<int>::max();
  bool rest = true;
  /// False when an earlier pass of the same frame has laid the canvases out.
  bool layout = true;
  /// Where a pass that lays out leaves the root canvases that may show, and a later pass of the
  /// same frame takes them from, so that the scene's canvases are looked through once a frame.
  /// Without it every pass finds them itself.
  std::vector<Canvas*>* shown = nullptr;
};

/// Lays out and draws every active canvas (world-space ones only with a camera, and only those
/// that may show through it, see MayShow), then calls DrawGui of the active GUI behaviours, then
/// lets the text renderer drop unused pictures.
void DrawUI(Scene& scene, const Camera* camera, Painter& painter, TextRenderer& text,
            UiPass pass = {});

}  // namespace engine::ui
