#pragma once
// One row of the companion window: a companion record's icon, name and kills (with hit points
// and damage once obtained), its level-up button with its caption and its equip button.

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class GermonItemWidget : public engine::BehaviourOf<GermonItemWidget> {
 public:
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Text> name;
  /// Several lines: the kills towards the next level, then hit points and damage.
  engine::Ref<engine::ui::Text> kills;
  engine::Ref<engine::ui::Button> lvlUp;
  engine::Ref<engine::ui::Button> equip;
  engine::Ref<engine::ui::Text> lvlUpLabel;
  engine::Ref<engine::ui::Image> iconBack;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(icon);
    map.Remap(name);
    map.Remap(kills);
    map.Remap(lvlUp);
    map.Remap(equip);
    map.Remap(lvlUpLabel);
    map.Remap(iconBack);
  }
};

}  // namespace game
