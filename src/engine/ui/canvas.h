#pragma once
// A canvas is the root of a tree of UI objects. A screen overlay covers the screen and draws above
// the world; a world-space canvas sits in the world (buttons over map objects and corpses) and is
// drawn through the camera after the sprites.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/scene/game_object.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace engine::ui {

enum class RenderMode { kScreenSpaceOverlay, kWorldSpace };

class Canvas final : public BehaviourOf<Canvas> {
 public:
  /// Listed in the scene: layout, pointers and drawing find the canvases without looking.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<Canvas>; }
  RenderMode renderMode = RenderMode::kScreenSpaceOverlay;
  /// Among canvases of one mode, higher draws later and is hit first.
  int sortingOrder = 0;
  /// False for canvases that only show things (hit-point bars over units, popups): pointers pass
  /// through them to the world, so a finger on a monster still steers.
  bool receivesPointers = true;

  /// Screen pixels per canvas unit of an overlay (from its CanvasScaler, 1 without one), as of the
  /// last layout pass.
  [[nodiscard]] float scaleFactor() const { return scaleFactor_; }

 private:
  friend struct LayoutPass;
  friend bool MayShow(const Canvas& canvas, const Camera& camera, Vec2 screen);
  float scaleFactor_ = 1;
  // The box of the active rectangles of the tree as of its last layout, in the root's own space,
  // so that it travels with the root. Unknown before the first layout and under turned objects.
  Rect extent_{};
  bool extentKnown_ = false;
};

/// Scales a screen overlay so that a layout made for `referenceResolution` fits other screens:
/// by width (match 0), by height (match 1), or between them in logarithmic steps.
class CanvasScaler final : public BehaviourOf<CanvasScaler> {
 public:
  Vec2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0;

  /// Screen pixels per canvas unit on a screen of this size.
  [[nodiscard]] float ScaleFactor(Vec2 screenSize) const;
};

/// Every active canvas at the top of its tree, in drawing order: world-space ones first, then by
/// sorting order, then in scene order. Later ones draw above and are hit first.
[[nodiscard]] std::vector<Canvas*> RootCanvases(const Scene& scene);
/// The same into `out`, whose room is reused.
void RootCanvases(const Scene& scene, std::vector<Canvas*>& out);

/// Places every rectangle of every active canvas for a screen of `canvasSize` pixels. The event
/// system and the UI drawing run it themselves; call it to read rectangles in between.
void Layout(Scene& scene, Vec2 canvasSize);
/// The same, leaving the root canvases it laid out in `roots` (as RootCanvases gives them).
void Layout(Scene& scene, Vec2 canvasSize, std::vector<Canvas*>& roots);
/// Places the rectangles of one root canvas (and the canvases inside it) for a screen of
/// `canvasSize` pixels.
void LayoutCanvas(Canvas& canvas, Vec2 canvasSize);
/// Whether a canvas may show anything on a screen of `screen` pixels through the camera. A
/// world-space canvas is judged by the box its tree covered when last laid out, carried along with
/// its root: one out of view is passed over without a look at its tree, and what changed in it
/// meanwhile shows once that box comes into view again. One never laid out, or with a turned
/// object in its tree, may always show; so does every screen overlay.
[[nodiscard]] bool MayShow(const Canvas& canvas, const Camera& camera, Vec2 screen);

/// Places the rectangles of the canvases that may show through the camera (MayShow), and of those
/// that take pointers, whose rectangles the hit tests read wherever they are; `roots` gets the
/// root canvases it placed, in the order RootCanvases gives them: the others are out of view and
/// stay so until their boxes come back. Without a camera only the screen overlays and the
/// canvases that take pointers are placed.
void LayoutInView(Scene& scene, Vec2 canvasSize, const Camera* camera, std::vector<Canvas*>& roots);
/// Places only the canvases that take pointers, for hit tests: the bars and popups over thousands
/// of units wait for the drawing, which lays out everything. `roots` gets the root canvases that
/// take pointers, in the order RootCanvases gives them.
void LayoutForPointers(Scene& scene, Vec2 canvasSize, std::vector<Canvas*>& roots);

}  // namespace engine::ui
