/*
 * Rebuilds the slot list on Init, or empties it without `equipment`.
 */
#include "game/interface/player_window.h"

namespace game {

void PlayerWindow::Init() {
  slots = equipment ? CollectSlots(*equipment) : std::vector<engine::Ref<EquipSlot>>{};
}

}  // namespace game
