#include "engine/ui/button.h"

namespace engine::ui {

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // Copies: a callback may replace the listeners of the very button it belongs to.
  const auto persistent = persistent_;
  const auto listeners = listeners_;
  for (const auto& a : persistent)
    if (a) a();
  for (const auto& a : listeners)
    if (a) a();
}

Color Button::StateTint() const {
  if (!interactable || !enabled) return colors.disabled;
  return pressed() ? colors.pressed : colors.normal;
}

void Button::OnPointerDown(const PointerEvent&) {
  ++presses_;
}

void Button::OnPointerUp(const PointerEvent&) {
  if (presses_ > 0) --presses_;
}

void Button::OnPointerClick(const PointerEvent&) {
  Click();
}

}  // namespace engine::ui
