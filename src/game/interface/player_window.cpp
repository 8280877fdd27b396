#include "game/interface/player_window.h"

namespace game {

void PlayerWindow::Init() {
  slots.clear();
  if (!equipment) return;
  for (EquipSlot* slot : equipment->GetBehavioursInChildren<EquipSlot>())
    slots.emplace_back(slot);
}

}  // namespace game
