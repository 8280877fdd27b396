#include "game/interface/ui_scaler.h"

#include <cmath>

namespace game {

void UIScaler::Scale() {
  if (!_canvasScaler) _canvasScaler = gameObject().GetBehaviour<engine::ui::CanvasScaler>();
  if (!_aspectRatioFitter)
    _aspectRatioFitter = gameObject().GetBehaviour<engine::ui::AspectRatioFitter>();

  const ScreenMetrics screen = screen_ ? screen_() : ScreenMetrics{};
  const engine::Vec2 size = screen.size;
  const engine::Vec2 safe{screen.safeArea.w, screen.safeArea.h};
  const engine::Vec2 reference =
      _canvasScaler ? _canvasScaler->referenceResolution : engine::Vec2{540, 960};
  const float r = reference.x / reference.y;
  // The main camera fills the screen, so its aspect is the screen's.
  float a = size.x / size.y;
  if ((size - safe).sqrMagnitude() >= 1e-10f) a = safe.x / (safe.y - (size.y - safe.y) / 2);
  // A screen the platform has not measured yet (no size, an empty safe area) changes nothing.
  if (!(a > 0) || !std::isfinite(a)) return;

  const bool wider = r > a;
  if (_aspectRatioFitter) {
    _aspectRatioFitter->aspectRatio = a;
    _aspectRatioFitter->aspectMode =
        wider ? engine::ui::AspectRatioFitter::Mode::kWidthControlsHeight
              : engine::ui::AspectRatioFitter::Mode::kHeightControlsWidth;
  }
  if (_canvasScaler) _canvasScaler->matchWidthOrHeight = wider ? 0.0f : 1.0f;
}

}  // namespace game
