#pragma once
// The companion window: a row of equipment slots for the companions taken along and a list with
// a row per companion record. What it shows is rebuilt by the companion window's sub-system.

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/interface/equip_slot.h"
#include "game/interface/germon_item_widget.h"
#include "game/interface/window.h"

namespace game {

class GermonWindow : public engine::BehaviourOf<GermonWindow, Window> {
 public:
  engine::Ref<engine::GameObject> equipment;
  /// Written by the scene only.
  engine::Ref<engine::ui::Text> stats;
  engine::Ref<engine::GameObject> itemList;
  engine::Ref<GermonItemWidget> itemTemplate;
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
    for (auto& slot : slots)
      map.Remap(slot);
  }
};

}  // namespace game
