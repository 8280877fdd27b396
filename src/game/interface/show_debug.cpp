/*
 * Applies the switches once, on Awake, each to its own objects; references left empty are skipped.
 */
#include "game/interface/show_debug.h"

namespace game {

void ShowDebug::Awake() {
  ins = this;
  if (FpsDisplay) FpsDisplay->enabled = showFps;
  if (donate && donate->activeSelf()) donate->SetActive(enableDebugUI);
  if (levelPlus) levelPlus->SetActive(enableDebugUI);
  if (levelMinus) levelMinus->SetActive(enableDebugUI);
}

}  // namespace game
