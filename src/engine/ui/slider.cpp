/*
 * Turns a press or drag into a value and the value back into anchors. The pointer's place along
 * the track becomes a fraction, setValue clamps and stores the result, and UpdateVisuals writes
 * the fraction into the horizontal anchors of fill and handle.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

// The rectangle the value runs along: the fill's parent, else the handle's, else the slider's.
const RectTransform* Track(const Slider& s) {
  for (const Ref<RectTransform>& part : {s.fillRect, s.handleRect})
    if (part && part->gameObject().parent())
      if (const auto* area = part->gameObject().parent()->GetBehaviour<RectTransform>())
        return area;
  return s.gameObject().GetBehaviour<RectTransform>();
}

}  // namespace

void Slider::setValue(float v) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (!changed) return;
  // The loop runs over a copy, so a listener may add or clear listeners while it is being called.
  const auto listeners = listeners_;
  for (const auto& f : listeners)
    if (f) f(value_);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  if (fillRect) {
    fillRect->anchorMin.x = 0;
    fillRect->anchorMax.x = n;
  }
  if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = n;
}

void Slider::SetFromPointer(const PointerEvent& e) {
  if (!interactable) return;
  const RectTransform* track = Track(*this);
  if (!track) return;
  const Rect r = track->rect();
  if (r.w <= 0) return;
  // On a track 200 wide with a centred pivot r.x is -100, so a local x of 50 gives 150 / 200 =
  // 0.75.
  const float n = std::clamp((e.LocalPoint(*track).x - r.x) / r.w, 0.0f, 1.0f);
  setValue(minValue + (maxValue - minValue) * n);
}

}  // namespace engine::ui
