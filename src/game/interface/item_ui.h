/*
 * Gathers the images, labels and buttons of a slot so that other code can reach them without
 * searching the object's children.
 */
#pragma once
// One item slot of the inventory views: scene references only.

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class ItemUI : public engine::BehaviourOf<ItemUI> {
 public:
  engine::Ref<engine::ui::Image> iconImage, backImage, equippedImage;
  engine::Ref<engine::ui::Text> stackLabel, switchListNum;
  engine::Ref<engine::ui::Button> btn, removeButton;

 protected:
  // A new reference field needs its line here, or a copied slot keeps the original's part.
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(iconImage);
    map.Remap(backImage);
    map.Remap(equippedImage);
    map.Remap(stackLabel);
    map.Remap(switchListNum);
    map.Remap(btn);
    map.Remap(removeButton);
  }
};

}  // namespace game
