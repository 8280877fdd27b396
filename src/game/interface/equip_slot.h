#pragma once
// One equipment slot of the hero and companion windows: the icon of what is in it, the button
// that takes it out, the back the icon is fitted to and the mark that shows it can be taken out.

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

class EquipSlot : public engine::BehaviourOf<EquipSlot> {
 public:
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Button> btn;
  engine::Ref<engine::ui::Image> back;
  engine::Ref<engine::ui::Image> remove;
  /// The kind of item the slot holds (a weapon or an armour), as its caption says; empty for a
  /// slot that shows the next worn item in list order.
  std::string itemType;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(icon);
    map.Remap(btn);
    map.Remap(back);
    map.Remap(remove);
  }
};

/// Every active slot below `equipment`, in hierarchy order.
inline std::vector<engine::Ref<EquipSlot>> CollectSlots(const engine::GameObject& equipment) {
  std::vector<engine::Ref<EquipSlot>> slots;
  for (EquipSlot* slot : equipment.GetBehavioursInChildren<EquipSlot>())
    slots.emplace_back(slot);
  return slots;
}

}  // namespace game
