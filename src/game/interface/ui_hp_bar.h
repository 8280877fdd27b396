#pragma once
// The hero's hit-point bar on the HUD: a slider on the same scene object and, when there is one,
// a count label below it. Both are found when the bar is created.

#include "engine/scene/game_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

class UIHpBar : public engine::BehaviourOf<UIHpBar> {
 public:
  engine::Ref<engine::ui::Slider> _slider;
  /// Empty when there is no label: the bar then only moves its slider.
  engine::Ref<engine::ui::Text> _countLabel;

  /// Slider at curHp / maxHp; the label reads "40 / 120".
  void Set(int curHp, int maxHp);

 protected:
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(_slider);
    map.Remap(_countLabel);
  }
};

}  // namespace game
