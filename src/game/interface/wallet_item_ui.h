#pragma once
// One counter of the HUD's currency bar, addressed by its scene object's name.

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class WalletItemUI : public engine::BehaviourOf<WalletItemUI> {
 public:
  engine::Ref<engine::ui::Text> text;
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Image> backIcon;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(text);
    map.Remap(icon);
    map.Remap(backIcon);
  }
};

}  // namespace game
