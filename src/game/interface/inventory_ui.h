#pragma once
// The inventory window: scene references only.

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "game/interface/item_ui.h"
#include "game/interface/window.h"

namespace game {

class InventoryUI : public engine::BehaviourOf<InventoryUI, Window> {
 public:
  engine::Ref<engine::GameObject> fastItemsRoot, itemsRoot;
  /// A template outside the window: it stays as it is when the window is copied.
  engine::Ref<ItemUI> slotTemplate;
  engine::Ref<engine::ui::Button> STR, DEX, INT;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(fastItemsRoot);
    map.Remap(itemsRoot);
    map.Remap(slotTemplate);
    map.Remap(STR);
    map.Remap(DEX);
    map.Remap(INT);
  }
};

}  // namespace game
