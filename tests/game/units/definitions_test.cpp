/*
 * Checks how unit and item definitions turn their stored numbers into stat lines, and what a copy
 * takes along. Units build their lines in SetUp, which CopySo runs again on the copy, while items
 * build theirs in BuildEntity and their copies start without lines. A line's result is its base
 * plus its growth times the level. Other tests cover who shares a purse, the limits of the upgrade
 * price, and item state that is written through to the definition.
 */
#include "game/units/definitions.h"

#include <gtest/gtest.h>

#include "game/interface/scene_refs.h"
#include "units_fixture.h"

namespace game {
namespace {

using testing::UnitsFixture;

class DefinitionsTest : public UnitsFixture {};

// Damage at level 3 is 7 + 2 x 3 = 13. Speed and view distance have no stored field set here and
// must not grow, so level 9 still gives the base values.
TEST_F(DefinitionsTest, SetUpBuildsTheUnitLinesFromTheStoredNumbers) {
  auto so = std::make_shared<BotSo>();
  so->hp = 100;
  so->hpUp = 1;
  so->dmg = 7;
  so->dmgUp = 2;
  so->SetUp();
  ASSERT_EQ(so->status.map.size(), 4);
  const Stat& hp = *so->status.GetStat(StatId::hp);
  EXPECT_FLOAT_EQ(hp.add, 100);
  EXPECT_FLOAT_EQ(hp.addUp, 1);
  EXPECT_FLOAT_EQ(so->status.GetResult(StatId::dmg, 3), 13);
  EXPECT_FLOAT_EQ(so->status.GetResult(StatId::mve_spd, 9), UnitSo::MobSpd);
  EXPECT_FLOAT_EQ(so->status.GetResult(StatId::view_dst, 9), 3);
}

// Lines are a snapshot: raising hpUp from 1 to 10 after SetUp leaves the source's line at 1, but
// the copy builds its lines from the stored fields and gets 10.
TEST_F(DefinitionsTest, CopiesRunTheSetUpOnTheNumbersOfTheirMoment) {
  auto so = UnitDef<BotSo>("slime");
  so->hp = 100;
  so->hpUp = 1;
  so->SetUp();
  // What the balance does after loading: the loaded lines keep their numbers, copies do not.
  so->hpUp = 10;
  EXPECT_FLOAT_EQ(so->status.GetStat(StatId::hp)->addUp, 1);
  const auto copy = so->CopySo();
  EXPECT_FLOAT_EQ(copy->status.GetStat(StatId::hp)->addUp, 10);
}

// The copy's lines come from its fields and not from the source's map, so the added crit line is
// missing and speed is back at 60 instead of 91.
TEST_F(DefinitionsTest, CopiesDoNotCarryLinesChangedAfterTheSetUp) {
  auto so = UnitDef<BotSo>("slime");
  so->status.AddStat(StatId::crit, 5);
  so->status.AddStat(StatId::mve_spd, 91);  // as a leader write does
  const auto copy = so->CopySo();
  EXPECT_EQ(copy->status.map.size(), 4);
  EXPECT_EQ(copy->status.GetStat(StatId::crit), nullptr);
  EXPECT_FLOAT_EQ(copy->status.GetResult(StatId::mve_spd, 0), 60);
}

// Each stored field gets a value of its own, so a field that is skipped or mixed up with another
// in the copy shows up as a mismatch.
TEST_F(DefinitionsTest, CopyTakesStoredFieldsAndGetsFreshRunTimeOnes) {
  auto so = UnitDef<BotSo>("hedgehog");
  so->iconName = "icon_hedgehog";
  so->templateName = "hedgehog";
  so->hp = 11;
  so->dmg = 12;
  so->hpUp = 13;
  so->dmgUp = 14;
  so->level = 5;
  so->kills = 6;
  so->equipped = true;
  so->lastPosition = {1, 2, 0};
  so->reviveDefenseTimer = 1.5f;
  so->createMobs = {{"slime", 2}};
  so->lootStart = 3;
  so->wallet->dict.At("gem") = 3;
  so->germons->Add("man", std::make_shared<Germon>(UnitDef<BotSo>("man")));

  const std::shared_ptr<UnitSo> copy = so->CopySo();
  // CopySo returns the base type, so the cast proves that the copy is still a BotSo and was not
  // cut down to a plain UnitSo.
  ASSERT_NE(dynamic_cast<BotSo*>(copy.get()), nullptr);
  EXPECT_EQ(copy->name, "hedgehog");
  EXPECT_EQ(copy->iconName, "icon_hedgehog");
  EXPECT_EQ(copy->templateName, "hedgehog");
  // The figure template is shared: both definitions point at the same object.
  EXPECT_EQ(copy->sceneTemplate.Get(), unitTemplate.get());
  EXPECT_EQ(copy->hp, 11);
  EXPECT_EQ(copy->dmg, 12);
  EXPECT_EQ(copy->hpUp, 13);
  EXPECT_EQ(copy->dmgUp, 14);
  EXPECT_EQ(copy->level, 5);
  EXPECT_EQ(copy->kills, 6);
  EXPECT_TRUE(copy->equipped);
  EXPECT_EQ(copy->lastPosition, (engine::Vec3{1, 2, 0}));
  EXPECT_FLOAT_EQ(copy->reviveDefenseTimer, 1.5f);
  EXPECT_EQ(copy->createMobs, so->createMobs);
  EXPECT_FLOAT_EQ(copy->lootStart, 3);
  // Its own purse with the source's amounts, and no companion records.
  EXPECT_NE(copy->wallet, so->wallet);
  EXPECT_EQ(copy->wallet->dict.At("gem"), 3);
  EXPECT_TRUE(copy->germons->empty());
  // Its own lists: a change to the copy leaves the source alone.
  copy->createMobs.clear();
  copy->wallet->dict.At("gem") = 0;
  EXPECT_EQ(so->createMobs.size(), 1u);
  EXPECT_EQ(so->wallet->dict.At("gem"), 3);
}

// Unlike a bot, whose copy gets a purse of its own, the hero and its copies hold the same Wallet
// object, so gold spent through one is gone for the other. SetUp puts playerWallet into wallet, so
// the purse is assigned before that call, and its 40 gold must survive both set-ups.
TEST_F(DefinitionsTest, HeroDefinitionAndItsCopiesShareTheRunsPurse) {
  auto purse = std::make_shared<Wallet>(0);
  purse->dict.At("gold") = 40;
  auto so = std::make_shared<PlayerSo>();
  so->reviveCount = 1;
  so->playerWallet = purse;
  so->SetUp();
  EXPECT_EQ(so->wallet, purse);
  const auto copy = so->CopySo();
  const auto* player = dynamic_cast<PlayerSo*>(copy.get());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->reviveCount, 1);
  EXPECT_EQ(copy->wallet, purse);
  EXPECT_EQ(purse->dict.At("gold"), 40);
}

TEST_F(DefinitionsTest, SwordLinesGrowWithTheItemLevelAndAreNotDuplicated) {
  auto so = ItemDef<SwordSo>("tool_slime");
  so->dmg = 50;
  so->dmgUp = 5;
  const ecs::Entity e = so->BuildEntity(world, scene);
  // Building a second entity from the same definition must leave three lines and not six, and must
  // not disturb the first entity, which the checks below use.
  static_cast<void>(so->BuildEntity(world, scene));
  EXPECT_TRUE(e.Has<SwordComponent>());
  EXPECT_FALSE(e.Has<BowComponent>());
  EXPECT_EQ(ItemOf(e).so, so);
  EXPECT_EQ(ItemOf(e).entity, e);
  EXPECT_EQ(so->type, ItemType::weapon);
  ASSERT_EQ(so->status.map.size(), 3);
  // 50 + 5 x 3 = 65; the defence and attack speed below stay at their base at the same level.
  EXPECT_FLOAT_EQ(so->status.GetResult(StatId::dmg, 3), 65);
  EXPECT_EQ(so->status.GetStat(StatId::dmg)->baseScaler, BaseStatId::DEX);
  EXPECT_FLOAT_EQ(so->status.GetResult(StatId::def, 3), 1);
  EXPECT_FLOAT_EQ(so->status.GetResult(StatId::atk_spd, 3), 100);
}

TEST_F(DefinitionsTest, BowAndArmourLines) {
  auto bow = ItemDef<BowSo>("bow_slime");
  bow->dmg = 20;
  bow->dmgUp = 2;
  const ecs::Entity b = bow->BuildEntity(world, scene);
  EXPECT_TRUE(b.Has<BowComponent>());
  EXPECT_EQ(bow->type, ItemType::weapon);
  // 20 + 2 x 1 = 22. The bow has lines for distance and crit and, unlike the sword, none for
  // defence.
  EXPECT_FLOAT_EQ(bow->status.GetResult(StatId::dmg, 1), 22);
  EXPECT_EQ(bow->status.GetStat(StatId::dmg)->baseScaler, BaseStatId::DEX);
  EXPECT_FLOAT_EQ(bow->status.GetResult(StatId::atk_dst, 1), 2);
  EXPECT_FLOAT_EQ(bow->status.GetResult(StatId::atk_spd, 1), 50);
  EXPECT_FLOAT_EQ(bow->status.GetResult(StatId::crit, 1), 50);
  EXPECT_EQ(bow->status.GetStat(StatId::def), nullptr);

  auto armour = ItemDef<ArmorSo>("slime");
  armour->hp = 500;
  armour->hpUp = 50;
  const ecs::Entity a = armour->BuildEntity(world, scene);
  EXPECT_FALSE(a.Has<SwordComponent>() || a.Has<BowComponent>());
  EXPECT_EQ(armour->type, ItemType::armor);
  ASSERT_EQ(armour->status.map.size(), 1);
  // 500 + 50 x 2 = 600, scaled by STR where both weapons use DEX.
  EXPECT_FLOAT_EQ(armour->status.GetResult(StatId::hp, 2), 600);
  EXPECT_EQ(armour->status.GetStat(StatId::hp)->baseScaler, BaseStatId::STR);
}

TEST_F(DefinitionsTest, ItemCopyTakesStoredFieldsWithAnEmptyStatus) {
  auto so = ItemDef<SwordSo>("tool_bee");
  so->iconName = "icon_tool_bee";
  so->buyWalletId = "gold";
  so->buyPrice = 100;
  so->upPrice = 20;
  so->level = 4;
  so->fastSlot = -1;
  so->equipped = true;
  so->sold = true;
  // Gives the source its lines first, so that the empty status of the copy shows they were not
  // carried over.
  static_cast<void>(so->BuildEntity(world, scene));

  const std::shared_ptr<ItemSo> copy = so->CopySo();
  EXPECT_EQ(copy->name, "tool_bee");
  EXPECT_EQ(copy->iconName, "icon_tool_bee");
  EXPECT_EQ(copy->buyWalletId, "gold");
  EXPECT_EQ(copy->buyPrice, 100);
  EXPECT_EQ(copy->upPrice, 20);
  EXPECT_EQ(copy->level, 4);
  EXPECT_EQ(copy->fastSlot, -1);
  EXPECT_TRUE(copy->equipped);
  EXPECT_TRUE(copy->sold);
  EXPECT_EQ(copy->type, ItemType::weapon);
  EXPECT_TRUE(copy->status.map.empty());
  // Still a sword.
  EXPECT_TRUE(copy->BuildEntity(world, scene).Has<SwordComponent>());
  // The copy gets its three lines when it is built, so its status must not be read for results
  // before that.
  EXPECT_EQ(copy->status.map.size(), 3);
}

TEST_F(DefinitionsTest, UpgradePriceIsPricePerLevelTimesLevel) {
  auto so = ItemDef<ArmorSo>("skin");
  so->upPrice = 20;
  so->level = 3;
  EXPECT_EQ(so->GetUpgradePrice(), 60);
  // The last item of the list costs 167772160 a level: level 13 would not fit 32 bits.
  so->upPrice = 167772160;
  so->level = 13;
  // 167772160 x 13 is 2181038080, above the int limit of 2147483647, so the price stops at the
  // limit instead of wrapping to a negative one. Level 12 gives 2013265920 and still fits.
  EXPECT_EQ(so->GetUpgradePrice(), std::numeric_limits<int>::max());
  // A level below 1, or a negative price per level, would pay the player for an upgrade.
  for (const auto& [upPrice, level] : {std::pair{167772160, -13}, {20, -1}, {-20, 3}}) {
    so->upPrice = upPrice;
    so->level = level;
    EXPECT_EQ(so->GetUpgradePrice(), 0) << upPrice << " x " << level;
  }
}

// Item's setters write straight into the definition, so two items made from one definition would
// share level, sold, equipped and slot. The address check shows that status is the definition's
// object and not a copy.
TEST_F(DefinitionsTest, ItemStateLivesOnTheDefinition) {
  auto so = ItemDef<SwordSo>("tool_slime");
  Item item(so);
  item.level(5);
  item.sold(true);
  item.equipped(true);
  item.fastSlot(-1);
  EXPECT_EQ(so->level, 5);
  EXPECT_TRUE(so->sold);
  EXPECT_TRUE(so->equipped);
  EXPECT_EQ(so->fastSlot, -1);
  EXPECT_EQ(item.id(), "tool_slime");
  EXPECT_EQ(&item.status(), &so->status);
}

TEST_F(DefinitionsTest, SceneReferencesCarryTheFigureTemplatesThatDefinitionsName) {
  SceneRefs refs;
  refs.unitTemplates.emplace("slime_figure", *unitTemplate);
  const SceneRefs copy(refs);  // a copied scene keeps its references
  auto so = std::make_shared<BotSo>();
  so->templateName = "slime_figure";
  so->sceneTemplate = copy.unitTemplates.at(so->templateName);
  so->SetUp();
  // A set go means the figure was made from a template that was reached through the copied
  // references.
  EXPECT_TRUE(UnitOf(so->BuildEntity(world, scene)).go);
}

}  // namespace
}  // namespace game
