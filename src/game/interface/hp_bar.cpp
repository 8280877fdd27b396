/*
 * Turns hit points into the fill's horizontal scale.
 */
#include "game/interface/hp_bar.h"

#include <algorithm>
#include <cmath>

namespace game {

float HpBar::Ratio(float current, float max) {
  const float r = current / max;
  // Tested first: NaN (0 / 0) would pass through both comparisons below.
  if (std::isnan(r)) return 0.01f;
  return r < 0.1f ? 0.1f : std::min(r, 1.0f);
}

void HpBar::Set(float current, float max) {
  if (value) value->transform.localScale = {Ratio(current, max), 1, 1};
}

}  // namespace game
