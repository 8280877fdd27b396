#pragma once
// The hero window, the game's equipment shop: the hero's stats, a list with a row per item and
// a row of equipment slots. What it shows is rebuilt by the hero window's sub-system.

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/interface/equip_slot.h"
#include "game/interface/player_item_widget.h"
#include "game/interface/window.h"

namespace game {

class PlayerWindow : public engine::BehaviourOf<PlayerWindow, Window> {
 public:
  engine::Ref<engine::GameObject> equipment;
  engine::Ref<engine::ui::Text> stats;
  engine::Ref<engine::GameObject> itemList;
  engine::Ref<PlayerItemWidget> itemTemplate;
  engine::Ref<engine::GameObject> playerView;
  engine::Ref<engine::ui::Button> weaponTab, armorTab;
  /// Filled by Init.
  std::vector<engine::Ref<EquipSlot>> slots;

  /// Every active equipment slot below `equipment`, in hierarchy order.
  void Init();

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(equipment);
    map.Remap(stats);
    map.Remap(itemList);
    map.Remap(itemTemplate);
    map.Remap(playerView);
    map.Remap(weaponTab);
    map.Remap(armorTab);
    for (auto& slot : slots)
      map.Remap(slot);
  }
};

}  // namespace game
