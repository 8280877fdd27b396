#pragma once
// One row of the hero window: an item's icon, name and stats, and its buy, upgrade and equip
// buttons. The buy button's price label is a text among its children.

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class PlayerItemWidget : public engine::BehaviourOf<PlayerItemWidget> {
 public:
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Text> name, stats;
  engine::Ref<engine::ui::Button> buy, upgrade, equip;
  engine::Ref<engine::ui::Text> upgradeText;
  engine::Ref<engine::ui::Image> upgradeIcon, buyIcon, iconBack;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(icon);
    map.Remap(name);
    map.Remap(stats);
    map.Remap(buy);
    map.Remap(upgrade);
    map.Remap(equip);
    map.Remap(upgradeText);
    map.Remap(upgradeIcon);
    map.Remap(buyIcon);
    map.Remap(iconBack);
  }
};

}  // namespace game
