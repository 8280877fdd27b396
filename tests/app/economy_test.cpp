#include "app/economy.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace app {
namespace {

const std::filesystem::path kContent = PACKWARDEN_CONTENT;

// Read once: every test looks at the same figures.
const Economy& Figures() {
  static const Economy economy = ReadEconomy(kContent, 1, 60);
  return economy;
}

TEST(Economy, EachItemCostsTwiceTheOneBeforeAndAFifthOfThatPerUpgrade) {
  const std::vector<ItemFigures>& items = Figures().items;
  ASSERT_EQ(items.size(), 24u);
  EXPECT_EQ(items[0].buyPrice, 100);
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].upgradePrice * 5, items[i].buyPrice) << items[i].id;
    if (i > 0) {
      EXPECT_EQ(items[i].buyPrice, 2 * items[i - 1].buyPrice) << items[i].id;
    }
    // Every listed item is a weapon or an armour, and shows the strength of its kind only.
    if (items[i].type == "weapon")
      EXPECT_TRUE(items[i].dps > 0 && items[i].hp == 0) << items[i].id;
    else
      EXPECT_TRUE(items[i].type == "armor" && items[i].hp > 0 && items[i].dps == 0) << items[i].id;
  }
  // A bow strikes twice as often as a sword: the third item outdoes the fourth, dearer, sword.
  EXPECT_GT(items[2].dps, items[3].dps);
}

TEST(Economy, ThePoolGrowsWithTheLevelAndEveryFifthDungeonIsTheLargeOne) {
  const std::vector<LevelFigures>& levels = Figures().levels;
  ASSERT_EQ(levels.size(), 60u);
  for (size_t i = 1; i < levels.size(); ++i) {
    const LevelFigures& l = levels[i];
    EXPECT_GE(l.pool.size(), levels[i - 1].pool.size()) << l.level;
    EXPECT_EQ(l.packs, l.rooms - 1);
    EXPECT_EQ(l.rooms, l.level % 5 == 0 ? 6 : 3) << l.level;
    // The large dungeon holds two and a half times the packs, and so the kills a gold piece pays
    // for (every kind of a level pays the same).
    if (l.level % 5 == 0 && i + 1 < levels.size()) {
      const LevelFigures& next = levels[i + 1];
      EXPECT_NEAR(l.expectedGold / l.pool[0].goldLoot,
                  2.5 * next.expectedGold / next.pool[0].goldLoot, 1e-9)
          << l.level;
    }
  }
  EXPECT_EQ(levels.front().pool.size(), 2u);
  EXPECT_EQ(levels.back().pool.size(), 6u);
}

// One level against the numbers its rules give: at level 14 every kind has 100 hit points and
// 10 more a level, a kill pays 1 gold and 1 more every 7 levels, and three kinds are met.
TEST(Economy, OneLevelsFiguresAreThoseOfItsRules) {
  const LevelFigures& l = Figures().levels[13];
  ASSERT_EQ(l.level, 14);
  const std::vector<std::string> kinds{"man", "slime", "slime_red"};
  ASSERT_EQ(l.pool.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(l.pool[i].kind, kinds[i]);
    EXPECT_EQ(l.pool[i].hp, 240) << kinds[i];
    EXPECT_EQ(l.pool[i].goldLoot, 3) << kinds[i];
    EXPECT_GE(l.pool[i].dmg, 10) << kinds[i];
  }
  // Two packs of a leader and, on average, 35/19 minions, at 3 gold a kill.
  EXPECT_NEAR(l.expectedGold, 2 * (1 + 35.0 / 19) * 3, 1e-9);
}

TEST(Economy, CsvHasThreeTablesAndJsonEveryLevel) {
  const Economy& e = Figures();
  const std::string csv = EconomyCsv(e);
  EXPECT_EQ(csv.rfind("level,kind,hp,dmg,dps,gold_loot\n", 0), 0u);
  EXPECT_NE(csv.find("\n\nlevel,pool,rooms,packs,"), std::string::npos);
  EXPECT_NE(
      csv.find("\n\nitem,id,type,buy_price,upgrade_price,dps,hp\n1,tool_slime,weapon,100,20,"),
      std::string::npos);
  const nlohmann::json json = EconomyJson(e);
  ASSERT_EQ(json.at("levels").size(), 60u);
  EXPECT_EQ(json.at("levels")[4].at("rooms"), 6);
  EXPECT_EQ(json.at("items")[23].at("buy_price"), 838860800);
}

}  // namespace
}  // namespace app
