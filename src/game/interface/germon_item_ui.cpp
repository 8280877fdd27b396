#include "game/interface/germon_item_ui.h"

namespace game {

void GermonItemUI::SetTimer(float cur, float max) {
  // A max of 0 gives not-a-number, which the slider reads as empty.
  if (slider) slider->setValue(cur / max);
}

}  // namespace game
