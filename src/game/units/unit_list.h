#pragma once
// A list of units in pooled memory: target lists and minion lists grow and go all game long.

#include "engine/core/block_pool.h"

namespace game {

class Unit;
using UnitList = engine::PoolVector<Unit*>;

}  // namespace game
