/*
 * Covers the companion record: its starting state, its levelling arithmetic and its link to the
 * definition. Level, kills and equipped are read and written through the record but stored on the
 * definition it was made from.
 */
#include "game/units/germon.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/units/definitions.h"

namespace game {
namespace {

TEST(GermonTest, NewRecordIsDeadWithNoWaitAndNamedByItsDefinition) {
  auto so = std::make_shared<BotSo>();
  so->name = "slime";
  const Germon record(so);
  EXPECT_EQ(record.id(), "slime");
  EXPECT_FALSE(record.alive);
  EXPECT_FLOAT_EQ(record.reviveTimer, 0);
  EXPECT_FLOAT_EQ(Germon::REVIVE_MAX, 10);
}

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// From level 3 with 20 kills, the step costs 3 + 10 = 13 and leaves level 4 with 7 kills. LevelUp
// pays even when CanLevelUp is false, so callers have to ask first or the count goes negative.
TEST(GermonTest, LevelUpPaysLevelPlusTenAndCarriesTheRestOver) {
  struct Case {
    int level;
    int kills;
    int toNext;
    bool can;
    int levelAfter;  // after one LevelUp
    int killsAfter;
  };
  // In the limit rows each sum stops at the int range: at kMax - 1 the cost is held at kMax, and
  // kMin kills minus 10 stays kMin. At kMax the level cannot rise, yet LevelUp still takes the
  // kills.
  const Case cases[] = {
      {0, 9, 10, false, 1, -1},  // LevelUp itself does not check
      {0, 10, 10, true, 1, 0},
      {3, 20, 13, true, 4, 7},
      {4, 13, 14, false, 5, -1},
      {4, 14, 14, true, 5, 0},
      // The counts stop at the 32-bit limits: the highest level is the last.
      {kMax - 10, kMax, kMax, true, kMax - 9, 0},
      {kMax - 1, kMax, kMax, true, kMax, 0},
      {kMax, kMax, kMax, false, kMax, 0},
      {0, kMin, 10, false, 1, kMin},
      {kMin, kMax, kMin + 10, true, kMin + 1, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.kills));
    Germon record(std::make_shared<BotSo>());
    record.level(c.level);
    record.kills(c.kills);
    EXPECT_EQ(record.KillsToNextLevel(), c.toNext);
    EXPECT_EQ(record.CanLevelUp(), c.can);
    record.LevelUp();
    EXPECT_EQ(record.level(), c.levelAfter);
    EXPECT_EQ(record.kills(), c.killsAfter);
  }
}

TEST(GermonTest, AKillCountsOneAndStopsAtTheLimit) {
  Germon record(std::make_shared<BotSo>());
  record.AddKill();
  EXPECT_EQ(record.kills(), 1);
  record.kills(kMax);
  record.AddKill();
  EXPECT_EQ(record.kills(), kMax);
}

TEST(GermonTest, StateLivesOnTheDefinition) {
  auto so = std::make_shared<BotSo>();
  Germon record(so);
  record.equipped(true);
  record.level(2);
  EXPECT_TRUE(so->equipped);
  EXPECT_EQ(so->level, 2);
  // A record without a definition would have nowhere to keep its level or kills, so the
  // constructor refuses null.
  EXPECT_THROW(Germon(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace game
