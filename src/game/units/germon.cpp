/*
 * Keeps a companion's level, kills and equipped flag in its UnitSo, so whoever holds that
 * definition sees each change at once. AddKill raises the count; the caller then tests CanLevelUp
 * before LevelUp spends it.
 */
#include "game/units/germon.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "game/units/definitions.h"
#include "game/units/saturate.h"

namespace game {

Germon::Germon(std::shared_ptr<UnitSo> definition) : so(std::move(definition)) {
  if (!so) throw std::invalid_argument("Germon: a companion record needs a definition");
}

int Germon::level() const {
  return so->level;
}

void Germon::level(int value) {
  so->level = value;
}

int Germon::kills() const {
  return so->kills;
}

void Germon::kills(int value) {
  so->kills = value;
}

bool Germon::equipped() const {
  return so->equipped;
}

void Germon::equipped(bool value) {
  so->equipped = value;
}

const std::string& Germon::id() const {
  return so->name;
}

int Germon::KillsToNextLevel() const {
  return SaturatedAdd(level(), 10);
}

bool Germon::CanLevelUp() const {
  // The highest level is the last: past it the count would wrap.
  return level() < std::numeric_limits<int>::max() && kills() >= KillsToNextLevel();
}

void Germon::LevelUp() {
  // Taken before the level changes, since a higher level costs more: level 3 with 15 kills pays
  // 13, leaving level 4 with 2.
  const int cost = KillsToNextLevel();
  kills(SaturatedAdd(kills(), -std::int64_t{cost}));
  level(SaturatedAdd(level(), 1));
}

void Germon::AddKill() {
  kills(SaturatedAdd(kills(), 1));
}

}  // namespace game
