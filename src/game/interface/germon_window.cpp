/*
 * Replaces the slot list on Init, leaving it empty without `equipment`.
 */
#include "game/interface/germon_window.h"

namespace game {

void GermonWindow::Init() {
  slots = equipment ? CollectSlots(*equipment) : std::vector<engine::Ref<EquipSlot>>{};
}

}  // namespace game
