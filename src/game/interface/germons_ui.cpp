/*
 * Collects the slots afresh on waking, so none is listed twice.
 */
#include "game/interface/germons_ui.h"

namespace game {

void GermonsUI::Awake() {
  slots.clear();
  for (GermonItemUI* slot : gameObject().GetBehavioursInChildren<GermonItemUI>())
    slots.emplace_back(slot);
}

}  // namespace game
