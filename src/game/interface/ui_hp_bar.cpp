#include "game/interface/ui_hp_bar.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

void UIHpBar::Awake() {
  _slider = gameObject().GetBehaviour<engine::ui::Slider>();
  _countLabel = gameObject().GetBehaviourInChildren<engine::ui::Text>();
  if (!_slider) engine::log::Error("the hit-point bar {} has no slider on its object", name());
}

void UIHpBar::Set(int curHp, int maxHp) {
  // The slider clamps, and reads 0 of 0 (not a number) as its minimum.
  if (_slider) _slider->setValue(static_cast<float>(curHp) / static_cast<float>(maxHp));
  if (_countLabel) _countLabel->text = fmt::format("{} / {}", curHp, maxHp);
}

}  // namespace game
