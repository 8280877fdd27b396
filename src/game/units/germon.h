#pragma once
// The companion record of one monster kind, kept for the whole run. Its own definition, a private
// copy of the monster's, carries its level, kill count and equipped flag.

#include <memory>
#include <string>

#include "game/units/ordered_map.h"

namespace game {

class UnitSo;

class Germon {
 public:
  /// Seconds before a fallen equipped companion is summoned again.
  static constexpr float REVIVE_MAX = 10.0f;

  /// Throws std::invalid_argument without a definition.
  explicit Germon(std::shared_ptr<UnitSo> definition);

  std::shared_ptr<UnitSo> so;
  float reviveTimer = 0;
  /// A unit of this companion exists; recomputed every frame.
  bool alive = false;

  // Pass-through to the definition.
  [[nodiscard]] int level() const;
  void level(int value);
  [[nodiscard]] int kills() const;
  void kills(int value);
  [[nodiscard]] bool equipped() const;
  void equipped(bool value);
  /// The definition's name: the monster kind's id.
  [[nodiscard]] const std::string& id() const;

  /// level + 10; the counts stop at the 32-bit limits rather than wrap.
  [[nodiscard]] int KillsToNextLevel() const;
  /// Enough kills, and a level below the highest.
  [[nodiscard]] bool CanLevelUp() const;
  /// Pays level + 10 kills (at the old level) and raises the level; extra kills carry over. The
  /// caller checks CanLevelUp.
  void LevelUp();
  /// One more kill of this kind.
  void AddKill();
};

/// Companion records by monster id, in the order they were created.
using GermonMap = OrderedMap<std::shared_ptr<Germon>>;

}  // namespace game
