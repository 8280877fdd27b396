#pragma once

namespace game {

/// How the unit system finds a unit's targets. Both give the same lists in the same order; the
/// full scan is kept to check the grid against and to measure it by.
enum class TargetSearch { indexed, naive };

}  // namespace game
