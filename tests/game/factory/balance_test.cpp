/*
 * Pins the numbers that FactorySystem computes for items, monsters, the monster pool and gold
 * loot. The BalanceTest fixture fills the factory's maps by hand from today's rosters; a test then
 * changes some stored values, calls Balance() and reads the results back. The FactoryPool and
 * FactoryLoot tests need no definitions and work on a bare factory or unit. Expected values are
 * written out as literals, so a change to a curve has to be made here too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/factory/factory_system.h"
#include "todays_rosters.h"

namespace game {
namespace {

// A factory holding loaded-like definitions: the 24 listed items (swords, armours and bows as our
// content has them) and the nine monster kinds, each set up as the loader sets it up.
class BalanceTest : public ::testing::Test {
 protected:
  // The rosters go in first because both loops walk the id lists they provide. SetUp() comes after
  // the name and writes the definition's current numbers into its status, before any balancing.
  BalanceTest() {
    factory.SetRosters(testing::TodaysRosters());
    for (const std::string& id : factory.itemIds)
      factory.itemMap[id] = Item(id, KindOf(id));
    for (const std::string& id : factory._mobsIds) {
      auto so = std::make_shared<BotSo>();
      so->name = id;
      so->SetUp();
      factory.unitMap[id] = so;
    }
  }

  enum class Kind { kSword, kBow, kArmor, kNeither };

  // Sorts ids by prefix, with fish and needle as the two exceptions. An id that matches nothing
  // becomes armour, and kNeither is not returned here; a test asks for it directly.
  static Kind KindOf(const std::string& id) {
    if (id.starts_with("tool_") || id == "fish") return Kind::kSword;
    if (id.starts_with("bow_") || id == "needle") return Kind::kBow;
    return Kind::kArmor;
  }
  static std::shared_ptr<ItemSo> Item(const std::string& id, Kind kind) {
    std::shared_ptr<ItemSo> so;
    switch (kind) {
      case Kind::kSword:
        so = std::make_shared<SwordSo>();
        break;
      case Kind::kBow:
        so = std::make_shared<BowSo>();
        break;
      case Kind::kArmor:
        so = std::make_shared<ArmorSo>();
        break;
      case Kind::kNeither:
        so = std::make_shared<ItemSo>();
        break;
    }
    so->name = id;
    return so;
  }
  // Uses at(), so a mistyped id throws instead of adding a null definition to the map.
  UnitSo& Mob(const std::string& id) { return *factory.unitMap.at(id); }

  FactorySystem factory;
};

struct ItemRow {
  int position;  // from 1
  const char* id;
  int buyPrice;
  int upPrice;
  int index;  // the strength index the item draws
};

// Prices double with each place: place n costs 100 * 2^(n-1), so the 24th costs 100 * 8388608 =
// 838860800, and an upgrade costs a fifth of that. The strength index starts at 5 and its
// increment grows by 5 each time: 5, 10, 20, 35, and at place 24 it is 5 + 5 * (1 + ... + 23) =
// 1385.
TEST_F(BalanceTest, ItemsCostTwiceTheOneBeforeAndDrawTheGrowingIndex) {
  auto& first = dynamic_cast<SwordSo&>(*factory.itemMap.at("tool_slime"));
  first.dmg = 7;  // stored numbers do not matter
  first.dmgUp = 3;
  factory.Balance();

  const ItemRow rows[] = {
      {1, "tool_slime", 100, 20, 5},
      {2, "slime", 200, 40, 10},
      {3, "bow_slime", 400, 80, 20},
      {4, "tool_bass", 800, 160, 35},
      {24, "skin", 838860800, 167772160, 1385},
  };
  for (const ItemRow& row : rows) {
    SCOPED_TRACE(row.id);
    // Ties the row to the roster, so a reordered list fails here and not with a puzzling price.
    ASSERT_EQ(factory.itemIds.at(static_cast<size_t>(row.position - 1)), row.id);
    const ItemSo& so = *factory.itemMap.at(row.id);
    EXPECT_EQ(so.buyWalletId, "gold");
    EXPECT_EQ(so.buyPrice, row.buyPrice);
    EXPECT_EQ(so.upPrice, row.upPrice);
    // The pointer cast gives null for armour, while the reference cast below throws if the item is
    // neither kind.
    if (const auto* weapon = dynamic_cast<const WeaponSo*>(&so)) {
      EXPECT_EQ(weapon->dmg, 10 * row.index);
      EXPECT_EQ(weapon->dmgUp, row.index);
    } else {
      const auto& armor = dynamic_cast<const ArmorSo&>(so);
      EXPECT_EQ(armor.hp, 100 * row.index);
      EXPECT_EQ(armor.hpUp, 10 * row.index);
    }
  }
}

TEST_F(BalanceTest, AnItemThatIsNeitherWeaponNorArmourDoesNotAdvanceTheIndex) {
  // Replaces the second item before balancing. It keeps its place in the price doubling, but the
  // third item then draws the index 10 that the second would have used.
  factory.itemMap["slime"] = Item("slime", Kind::kNeither);
  factory.Balance();

  const ItemSo& neither = *factory.itemMap.at("slime");
  EXPECT_EQ(neither.buyPrice, 200) << "it is still priced";
  EXPECT_TRUE(neither.status.map.empty());
  const auto& third = dynamic_cast<const BowSo&>(*factory.itemMap.at("bow_slime"));
  EXPECT_EQ(third.dmg, 100) << "index 10, not 20";
  EXPECT_EQ(third.dmgUp, 10);
  EXPECT_EQ(third.buyPrice, 400);
}

// The stored damage growth is divided by ten as whole numbers, so 9 gives 0 and 25 gives 2. The
// other stored values are overwritten with the same figures for every kind.
TEST_F(BalanceTest, MonstersShareOneCurveAndDifferOnlyInTheirOwnDamageGrowth) {
  struct {
    const char* id;
    int storedDmgUp;
    int balancedDmgUp;
  } const cases[] = {{"man", 1, 0}, {"slime", 9, 0}, {"bee", 25, 2}, {"hedgehog_dark", 40, 4}};
  for (const auto& c : cases) {
    Mob(c.id).dmgUp = c.storedDmgUp;
    Mob(c.id).hp = 37;
    Mob(c.id).lootStart = 4;
  }
  factory.Balance();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const UnitSo& so = Mob(c.id);
    EXPECT_EQ(so.dmgUp, c.balancedDmgUp);
    EXPECT_EQ(so.hp, 100);
    EXPECT_EQ(so.hpUp, 10);
    EXPECT_EQ(so.dmg, 10);
    EXPECT_EQ(so.lootStart, 1);
  }
}

TEST_F(BalanceTest, LoadedMonsterLinesKeepTheirNumbersWhileCopiesAndCompanionsAreBalanced) {
  Mob("slime").hp = 60;
  Mob("slime").dmgUp = 30;
  // SetUp() must follow the two assignments, since it is what carries 60 and 30 into the status.
  // Balance() later changes the fields but leaves this status alone.
  Mob("slime").SetUp();  // as the loader does, before the balance
  factory.Balance();
  factory.CreateGermonsData();

  const Stat* loadedHp = Mob("slime").status.GetStat(StatId::hp);
  ASSERT_NE(loadedHp, nullptr);
  EXPECT_EQ(loadedHp->add, 60);
  EXPECT_EQ(loadedHp->addUp, 1);
  EXPECT_EQ(Mob("slime").status.GetStat(StatId::dmg)->addUp, 30);

  // The copy's status is built from the balanced fields, so it shows hp 100 where the loaded one
  // still shows 60, and damage growth 30 / 10 = 3.
  const std::shared_ptr<UnitSo> copy = factory.CopyUnitSo("slime");
  EXPECT_EQ(copy->name, "slime");
  EXPECT_EQ(copy->status.GetStat(StatId::hp)->add, 100);
  EXPECT_EQ(copy->status.GetStat(StatId::hp)->addUp, 10);
  EXPECT_EQ(copy->status.GetStat(StatId::dmg)->add, 10);
  EXPECT_EQ(copy->status.GetStat(StatId::dmg)->addUp, 3);

  // One record per monster kind, in list order, each on its own balanced copy, with no kills.
  ASSERT_EQ(factory.germons->size(), 9);
  int i = 0;
  for (const auto& [id, record] : *factory.germons) {
    SCOPED_TRACE(id);
    EXPECT_EQ(id, factory._mobsIds.at(static_cast<size_t>(i++)));
    EXPECT_EQ(record->id(), id);
    EXPECT_EQ(record->kills(), 0);
    EXPECT_NE(record->so, factory.unitMap.at(id)) << "a copy, not the loaded definition";
    EXPECT_EQ(record->so->status.GetStat(StatId::hp)->addUp, 10);
  }
  EXPECT_EQ(factory.germons->At("slime")->so->status.GetStat(StatId::dmg)->addUp, 3);
}

// The first step covers five levels and each later one five more, so the last levels of the steps
// are 0, 5, 15, 30, 50, 75, 105, 140 and 180. Levels below zero count as the first step.
TEST(FactoryPool, MaxMobsGrowsByOneAtEachLongerStep) {
  const std::pair<int, int> table[] = {{-3, 1},  {0, 1},   {1, 2},   {5, 2},   {6, 3},
                                       {15, 3},  {16, 4},  {30, 4},  {31, 5},  {50, 5},
                                       {51, 6},  {75, 6},  {76, 7},  {105, 7}, {106, 8},
                                       {140, 8}, {141, 9}, {180, 9}, {181, 10}};
  FactorySystem factory;
  for (const auto& [level, mobs] : table) {
    factory.portalLevel = level;
    EXPECT_EQ(factory.MaxMobs(), mobs) << "portal level " << level;
  }
}

// Traces level 6: taking off 5 leaves 1 and gives two kinds, then taking off 10 leaves -9, which
// ends the loop at three.
TEST(FactoryPool, MaxMobsWritesEachStepToTheDebugLog) {
  FactorySystem factory;
  factory.portalLevel = 6;
  engine::log::Capture log;
  EXPECT_EQ(factory.MaxMobs(), 3);
  EXPECT_EQ(log.Texts(engine::log::Level::kDebug),
            (std::vector<std::string>{"step: 10, maxMobs: 2, portaLevelCopy: 1",
                                      "step: 15, maxMobs: 3, portaLevelCopy: -9"}));
}

TEST(FactoryPool, MonsterPoolIsAPrefixOfTheKindsCappedAtAllOfThem) {
  FactorySystem factory;
  factory.SetRosters(testing::TodaysRosters());
  factory.portalLevel = 0;
  EXPECT_EQ(factory.mobIds(), (std::vector<std::string>{"man"}));
  factory.portalLevel = 1;
  EXPECT_EQ(factory.mobIds(), (std::vector<std::string>{"man", "slime"}));
  factory.portalLevel = 6;
  EXPECT_EQ(factory.mobIds(), (std::vector<std::string>{"man", "slime", "slime_red"}));
  // Level 200 would allow ten kinds, but the roster has nine, so the pool stops at the whole list.
  factory.portalLevel = 200;
  EXPECT_EQ(factory.mobIds(), factory._mobsIds);
  EXPECT_EQ(factory.BuyRandomMobPrice(), 200);
}

// Gold is lootStart plus the level divided by seven in whole numbers: level 13 gives 1 + 1 = 2 and
// level 14 gives 1 + 2 = 3.
TEST(FactoryLoot, GoldGrowsByOneEverySevenLevels) {
  Unit unit;
  unit.so = std::make_shared<BotSo>();
  unit.so->lootStart = 1;
  for (const auto& [level, gold] : {std::pair{0, 1}, {6, 1}, {7, 2}, {13, 2}, {14, 3}}) {
    unit.level(level);
    EXPECT_EQ(FactorySystem::formulaUnitGoldLoot(unit), gold) << "level " << level;
    EXPECT_EQ(unit.GoldLoot(), gold) << "the unit's own answer agrees";
  }
}

}  // namespace
}  // namespace game
