/*
 * Checks the arithmetic of a Stat and the bookkeeping of the Status that holds such lines by id. A
 * line has a flat part and a multiplier, each with its own growth per level, and Result joins them
 * at a given level. The Status cases add, replace, copy and look up lines, then read them back
 * through GetStat or GetResult. No state passes between the tests, as each builds its own values.
 */
#include "game/units/stat.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

namespace game {
namespace {

// Both parts grow before they are multiplied: hp 100 with 10 and 0.5 per level gives (100 + 10 *
// 2) * (1 + 0.5 * 2) = 240 at level 2.
TEST(StatTest, ResultIsFlatPartScaledByOnePlusMultiplierAtLevel) {
  struct Case {
    Stat line;
    int level;
    float result;
  };
  const Case cases[] = {
      {Stat("dmg", 10, 0.5f, 2, 0), 3, 24},  // (10 + 2*3) * 1.5
      {Stat("dmg", 10, 0.5f, 2, 0), 0, 15},
      {Stat("dmg", 0, 7, 0, 0), 0, 0},         // no flat part: the multiplier scales nothing
      {Stat("hp", 100, 0, 10, 0), 2, 120},     // how every line of the game is built
      {Stat("hp", 100, 0, 10, 0.5f), 2, 240},  // the multiplier grows too
      {Stat("hp", 10, -1, 0, 0), 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(c.line.Result(c.level), c.result)
        << c.line.ToString(c.level) << " at level " << c.level;
}

TEST(StatTest, ResultIsNullBelowOneHundredthEitherSide) {
  EXPECT_TRUE(Stat("x", 0.009f, 0, 0, 0).ResultIsNull(0));
  EXPECT_TRUE(Stat("x", -0.009f, 0, 0, 0).ResultIsNull(0));
  EXPECT_FALSE(Stat("x", 0.01f, 0, 0, 0).ResultIsNull(0));
  // Judged on the result at the given level: here 0 + 0.01 * 1 comes from growth alone.
  EXPECT_FALSE(Stat("x", 0, 0, 0.01f, 0).ResultIsNull(1));
}

TEST(StatTest, ToStringShowsResultAndLevelZeroFormula) {
  // The left side is the result at level 3, (10 + 2 * 3) * 1.5, while the formula keeps the level
  // 0 parts, so with growth the two sides differ.
  EXPECT_EQ(Stat("dmg", 10, 0.5f, 2, 0).ToString(3), "24=10+10*0.5");
  EXPECT_EQ(Stat("hp", 12.5f, 0, 0, 0).ToString(0), "12.5=12.5+12.5*0");
}

TEST(StatTest, ResetAddAndMultLeaveGrowth) {
  Stat line("hp", 10, 0.5f, 2, 0.25f);
  // Sums the flat parts and the multipliers but ignores the argument's growth of 100.
  line.Add(Stat("hp", 5, 0.5f, 100, 100));
  EXPECT_FLOAT_EQ(line.add, 15);
  EXPECT_FLOAT_EQ(line.mult, 1);
  // Scales the flat part alone, so at level 0 the result doubles exactly, from 15 * 2 to 30 * 2.
  line.Mult(2);
  EXPECT_FLOAT_EQ(line.add, 30);
  EXPECT_FLOAT_EQ(line.mult, 1);
  line.Reset();
  EXPECT_FLOAT_EQ(line.add, 0);
  EXPECT_FLOAT_EQ(line.mult, 0);
  EXPECT_FLOAT_EQ(line.addUp, 2);
  EXPECT_FLOAT_EQ(line.multUp, 0.25f);
}

TEST(StatTest, CopyKeepsNumbersButDropsLabel) {
  Stat line("dmg", 1, 2, 3, 4);
  line.BaseScaler(BaseStatId::DEX);
  const Stat copy = line.copy();
  EXPECT_EQ(copy.id, "dmg");
  EXPECT_FLOAT_EQ(copy.add, 1);
  EXPECT_FLOAT_EQ(copy.mult, 2);
  EXPECT_FLOAT_EQ(copy.addUp, 3);
  EXPECT_FLOAT_EQ(copy.multUp, 4);
  EXPECT_TRUE(copy.baseScaler.empty());
}

TEST(StatusTest, MissingLineReadsAsNothingAndZero) {
  const Status status;
  EXPECT_EQ(status.GetStat("hp"), nullptr);
  EXPECT_FLOAT_EQ(status.GetResult("hp", 5), 0);
}

TEST(StatusTest, AddStatReplacesLineInPlaceWithItsLabel) {
  Status status;
  status.AddStat("dmg", 1).BaseScaler(BaseStatId::DEX);
  status.AddStat("def", 2);
  // Nothing of the old line is left: 7 + 1 * 3 = 10 at level 3, and the label is cleared.
  Stat& again = status.AddStat("dmg", 7, 0, 1);
  EXPECT_EQ(&again, status.GetStat("dmg"));
  EXPECT_FLOAT_EQ(status.GetResult("dmg", 3), 10);
  EXPECT_TRUE(again.baseScaler.empty());
  // Replacing keeps the line's place, so windows list the lines in a stable order.
  ASSERT_EQ(status.map.size(), 2);
  EXPECT_EQ(status.map.begin()->first, "dmg");
}

TEST(StatusTest, CopyFromOverwritesItsIdsAndKeepsTheRest) {
  Status source;
  source.AddStat("hp", 50).BaseScaler(BaseStatId::STR);
  Status target;
  target.AddStat("hp", 1);
  target.AddStat("crit", 9);
  target.CopyFrom(source);
  EXPECT_FLOAT_EQ(target.GetResult("hp", 0), 50);
  EXPECT_TRUE(target.GetStat("hp")->baseScaler.empty());
  EXPECT_FLOAT_EQ(target.GetResult("crit", 0), 9);
  // The copy is its own line.
  source.GetStat("hp")->add = 3;
  EXPECT_FLOAT_EQ(target.GetResult("hp", 0), 50);
}

TEST(StatusTest, LookupTellsApartIdsThatShareTheirLengthOrFirstBytes) {
  // Pairs a lookup could mix up if it compared only a prefix or only the length.
  using namespace std::string_view_literals;
  // The zero byte needs the sv suffix: built from a plain literal, the view would end before it
  // and repeat "a".
  const std::string_view ids[] = {
      "view_dst",    "view_dsx",  // eight bytes, the first seven shared
      "ignore_stun", "ignore_stan", "abcdefg", "abcdefh", "abcdefgh", "",
      "a",           "a\0"sv,       "b",       "STR",     "str",
  };
  Status status;
  // Storing the index as the flat part makes a hit on the wrong line show up as a wrong number.
  for (std::size_t i = 0; i < std::size(ids); ++i)
    status.AddStat(ids[i], static_cast<float>(i));
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    const Stat* line = status.GetStat(ids[i]);
    ASSERT_NE(line, nullptr) << "id #" << i;
    EXPECT_EQ(line->add, static_cast<float>(i)) << "id #" << i;
  }
  for (const std::string_view absent : {"view_ds"sv, "view_dsxy"sv, "abcdef"sv, "c"sv, "a\0\0"sv})
    EXPECT_EQ(status.GetStat(absent), nullptr) << absent;
  EXPECT_EQ(status.map.size(), static_cast<int>(std::size(ids)));
}

TEST(StatIdTest, GetAllListsTheTwelveIdsInOrder) {
  EXPECT_EQ(StatId::GetAll(),
            (std::vector<std::string>{"hp", "mve_spd", "atk_dst", "atk_spd", "view_dst", "dmg",
                                      "knock", "stun", "crit", "def", "ignore_stun", "dodge"}));
}

// A plain cast of an out-of-range float or NaN to int is undefined in C++, so these inputs need
// fixed answers: the nearest limit, and 0 for NaN.
TEST(TruncToIntTest, TowardZeroAndSaturating) {
  EXPECT_EQ(TruncToInt(2.9f), 2);
  EXPECT_EQ(TruncToInt(-2.9f), -2);
  EXPECT_EQ(TruncToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncToInt(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(TruncToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace game
