#include "game/interface/germon_window.h"

namespace game {

void GermonWindow::Init() {
  slots.clear();
  if (!equipment) return;
  for (EquipSlot* slot : equipment->GetBehavioursInChildren<EquipSlot>())
    slots.emplace_back(slot);
}

}  // namespace game
