#pragma once
// Sums of the game's 32-bit counts (levels, kills, prices) that stop at the limits instead of
// wrapping: a save or a long run may carry any number, and none may make the arithmetic undefined.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

/// a + b, held within the 32-bit range.
[[nodiscard]] constexpr std::int32_t SaturatedAdd(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{a} + b, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace game
