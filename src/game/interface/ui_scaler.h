#pragma once
// Fits the interface canvas to the screen: on a screen with a cut-out the layout is fitted to the
// safe area. Runs when created and whenever the game comes back to the front, so a rotation or a
// resize is picked up then.

#include <functional>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

/// What the platform says about the screen, in pixels.
struct ScreenMetrics {
  engine::Vec2 size{540, 960};
  /// The part that no notch or rounded corner covers; the whole screen when there is none.
  engine::Rect safeArea{0, 0, 540, 960};
};

class UIScaler : public engine::BehaviourOf<UIScaler> {
 public:
  /// Asked at every scaling; returns the current screen.
  using ScreenSource = std::function<ScreenMetrics()>;

  /// Without a source the screen is the headless one: 540 x 960 with no cut-out.
  explicit UIScaler(ScreenSource screen = {}) : screen_(std::move(screen)) {}

  /// Found on this object the first time they are needed, then kept.
  engine::Ref<engine::ui::CanvasScaler> _canvasScaler;
  engine::Ref<engine::ui::AspectRatioFitter> _aspectRatioFitter;

  /// Sets the fitter's ratio and mode and the scaler's match for the current screen.
  void Scale();

 protected:
  void Awake() override { Scale(); }
  void OnApplicationFocus(bool hasFocus) override {
    if (hasFocus) Scale();
  }
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(_canvasScaler);
    map.Remap(_aspectRatioFitter);
  }

 private:
  ScreenSource screen_;
};

}  // namespace game
