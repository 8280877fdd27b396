#pragma once
// One companion slot of the HUD: the companion's icon on its back, a small hit-point bar, and a
// slider over the icon that shows how long a fallen companion still needs to come back.

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/interface/ui_hp_bar.h"

namespace game {

class GermonItemUI : public engine::BehaviourOf<GermonItemUI> {
 public:
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<UIHpBar> hpBar;
  engine::Ref<engine::ui::Slider> slider;
  engine::Ref<engine::ui::Image> iconBack;

  /// The slider at cur / max: 0 empty, 1 full.
  void SetTimer(float cur, float max);

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(icon);
    map.Remap(hpBar);
    map.Remap(slider);
    map.Remap(iconBack);
  }
};

}  // namespace game
