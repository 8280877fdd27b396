/*
 * Checks the companion record, a thin wrapper around a unit definition. Level, kills and the
 * equipped flag are written through to that definition, while alive and the revive timer belong to
 * the record itself. Levelling up costs the current level plus ten kills and keeps the surplus.
 */
#include "game/units/germon.h"

#include <gtest/gtest.h>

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

TEST(GermonTest, LevelUpPaysLevelPlusTenAndCarriesTheRestOver) {
  struct Case {
    int level;
    int kills;
    bool can;
    int levelAfter;  // after one LevelUp
    int killsAfter;
  };
  // At level 3 the price is 13, so 20 kills leave 7. With 13 kills at level 4 the price is 14 and
  // the count drops to -1, so callers must ask CanLevelUp first.
  const Case cases[] = {
      {0, 9, false, 1, -1},  // LevelUp itself does not check
      {0, 10, true, 1, 0},  {3, 20, true, 4, 7}, {4, 13, false, 5, -1}, {4, 14, true, 5, 0},
  };
  for (const Case& c : cases) {
    Germon record(std::make_shared<BotSo>());
    record.level(c.level);
    record.kills(c.kills);
    EXPECT_EQ(record.KillsToNextLevel(), c.level + 10);
    EXPECT_EQ(record.CanLevelUp(), c.can) << c.level << "/" << c.kills;
    record.LevelUp();
    EXPECT_EQ(record.level(), c.levelAfter);
    EXPECT_EQ(record.kills(), c.killsAfter);
  }
}

TEST(GermonTest, StateLivesOnTheDefinition) {
  auto so = std::make_shared<BotSo>();
  Germon record(so);
  record.equipped(true);
  record.level(2);
  EXPECT_TRUE(so->equipped);
  EXPECT_EQ(so->level, 2);
  // A record has no state without a definition, so a null one is refused at construction.
  EXPECT_THROW(Germon(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace game
