/*
 * Exercises the factory inside a running game: what start-up loads, how the hero, monsters,
 * minions and companions are built, and what buying a minion costs. The tests create units through
 * the fixture's factory and read the results back from the units, their items and their scene
 * objects. The expected numbers rest on the lists in TodaysRosters. Save flags, gold and portal
 * levels have to be set before the call that reads them, and the hero has to exist before anything
 * can be bought.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "factory_fixture.h"
#include "game/figure/character_rig.h"
#include "game/interface/scene_refs.h"
#include "game/interface/unit_ui.h"
#include "game/scene/game_scene.h"
#include "todays_rosters.h"

namespace game {
namespace {

using FactoryTest = testing::GameFixture;

// Walks the direct children in order and keeps those whose own active flag is set. A null anchor
// gives an empty list, because the loop tests the anchor before it asks for the child count.
std::vector<std::string> Shown(const engine::Ref<engine::GameObject>& anchor) {
  std::vector<std::string> out;
  for (int i = 0; anchor && i < anchor->childCount(); ++i)
    if (anchor->child(i).activeSelf()) out.push_back(anchor->child(i).name);
  return out;
}

TEST_F(FactoryTest, InitLoadsOurContentBalancesItAndCreatesTheCompanionRecords) {
  ASSERT_NE(factory, nullptr) << "the factory is in the game's pipeline";
  // The shipped rosters hold the lists that the balance's numbers below rest on.
  EXPECT_EQ(factory->_mobsIds, testing::TodaysRosters().monsters);
  // Vectors compare element by element, so the order counts too: the first item is the one a new
  // hero gets, and list order settles which of two flagged armours is worn.
  EXPECT_EQ(factory->itemIds, testing::TodaysRosters().items);
  EXPECT_EQ(factory->germonIds, testing::TodaysRosters().companions);
  EXPECT_EQ(factory->itemMap.size(), 25u) << "the listed items and MonSword";
  EXPECT_EQ(factory->unitMap.size(), 10u) << "the hero and the nine monster kinds";
  // A cast to a reference throws when the definition is of another kind, so these lines check the
  // type as well as the number.
  EXPECT_EQ(dynamic_cast<SwordSo&>(*factory->OriginalItemSo("tool_slime")).dmg, 50);
  EXPECT_EQ(dynamic_cast<ArmorSo&>(*factory->OriginalItemSo("skin")).hp, 138500);
  EXPECT_EQ(factory->OriginalItemSo("skin")->icon->name, "icon_skin");
  EXPECT_EQ(dynamic_cast<SwordSo&>(*factory->OriginalItemSo("MonSword")).dmg, 0)
      << "the monsters' weapon keeps its own numbers";

  // The kinds grow apart in damage along the list, from 0 to 3 and more.
  std::vector<int> growth;
  // Follows list order, so the sorted check below means that a later kind never grows less than an
  // earlier one; equal neighbours pass.
  for (const std::string& id : factory->_mobsIds)
    growth.push_back(factory->OriginalUnitSo(id)->dmgUp);
  EXPECT_EQ(growth.front(), 0);
  EXPECT_GE(growth.back(), 3);
  EXPECT_TRUE(std::is_sorted(growth.begin(), growth.end()));

  ASSERT_EQ(factory->germons->size(), 9);
  for (const std::string& id : factory->_mobsIds) {
    ASSERT_TRUE(factory->germons->Contains(id)) << id;
    EXPECT_EQ(factory->germons->At(id)->kills(), 0);
    EXPECT_EQ(factory->germons->At(id)->level(), 0) << "every kind starts locked";
  }
}

// Nothing is marked as sold beforehand, and that is when CreatePlayer gives the first listed item
// away. The next test has sold items and gets no gift.
TEST_F(FactoryTest, ANewGameGivesTheHeroTheFirstItemOwnedAndWorn) {
  const ecs::Entity e = factory->CreatePlayer("player");
  Unit& hero = UnitOf(e);

  EXPECT_EQ(hero.go->name, "player0");
  EXPECT_TRUE(e.Has<PlayerComponent>());
  EXPECT_TRUE(e.Has<UpdateUIComponent>());
  EXPECT_EQ(hero.team, 0);
  EXPECT_EQ(hero.so, factory->unitMap.at("player")) << "the loaded definition, not a copy";
  EXPECT_EQ(&hero.germons(), factory->germons.get());
  EXPECT_EQ(&hero.wallet(), factory->playerWallet.get());

  // Items the hero does not own get an entity as well; sold() tells them apart, as the second
  // entry shows below.
  ASSERT_EQ(hero.inventory.size(), 24u) << "an entity for every listed item";
  Item& first = ItemOf(hero.inventory.front());
  EXPECT_EQ(first.id(), "tool_slime");
  EXPECT_EQ(first.fastSlot(), -1);
  EXPECT_TRUE(first.sold());
  EXPECT_TRUE(first.equipped());
  EXPECT_EQ(hero.handItem, hero.inventory.front());
  EXPECT_EQ(hero.EquippedItems().size(), 1u);
  EXPECT_FALSE(ItemOf(hero.inventory[1]).sold());

  // 200 hit points of his own; the sword adds none, 55 damage at its level 1 and 1 defence.
  EXPECT_EQ(hero.MaxHp(), 200);
  EXPECT_EQ(hero.curHp, 200);
  // The loaded definition of tool_slime holds 50; level 1 brings it to 55.
  EXPECT_EQ(hero.Dmg(), 55);
  EXPECT_EQ(hero.Def(), 1);
  EXPECT_EQ(Shown(hero.charRig->hand), (std::vector<std::string>{"tool_slime"}));

  EXPECT_EQ(RefsOf(*startup).camera->Follow.Get(), hero.go.Get());
  EXPECT_TRUE(RefsOf(*startup).camera->enabled);
}

// The flags go onto the loaded definitions before CreatePlayer reads them, bass first, so the
// order of these assignments cannot be what decides. In the list slime stands ahead of bass: slime
// stays worn and the flag of bass is cleared, which leaves one armour equipped in the definitions
// too.
TEST_F(FactoryTest, OfTwoArmoursFlaggedInTheSaveOnlyTheFirstInListOrderIsWorn) {
  factory->OriginalItemSo("bass")->equipped = true;   // position 5
  factory->OriginalItemSo("slime")->equipped = true;  // position 2
  factory->OriginalItemSo("bass")->sold = true;
  factory->OriginalItemSo("slime")->sold = true;
  Unit& hero = UnitOf(factory->CreatePlayer("player"));

  EXPECT_TRUE(factory->OriginalItemSo("slime")->equipped);
  EXPECT_FALSE(factory->OriginalItemSo("bass")->equipped) << "its flag is cleared";
  EXPECT_FALSE(factory->OriginalItemSo("tool_slime")->sold) << "nothing is given for free";
  EXPECT_EQ(hero.MaxHp(), 200 + 1000 + 100 * 1) << "slime armour: index 10 at level 1";
  // The armour counts before the hit points are filled, so the hero starts with 1300 of 1300 and
  // not with his bare 200.
  EXPECT_EQ(hero.curHp, hero.MaxHp());
  EXPECT_EQ(Shown(hero.charRig->head), (std::vector<std::string>{"slime_helmet"}));
  EXPECT_EQ(hero.handItem, ecs::Entity::Null()) << "no weapon was flagged";
}

// One counter serves heroes, monsters and minions alike. A name takes the value before it goes up,
// so three units get 0, 1 and 2 and the counter ends at 3.
TEST_F(FactoryTest, UnitObjectsAreNamedAfterTheirKindAndTheRunningNumber) {
  const ecs::Entity hero = factory->CreatePlayer("player");
  const ecs::Entity slime = factory->CreateMon("slime", 2);
  Unit& minion = factory->CreateMinion("bee", UnitOf(slime), 2);
  EXPECT_EQ(UnitOf(hero).go->name, "player0");
  EXPECT_EQ(UnitOf(slime).go->name, "slime1");
  EXPECT_EQ(minion.go->name, "bee2");
  EXPECT_EQ(factory->index, 3);
}

TEST_F(FactoryTest, EveryUnitWearsOneCopyOfTheFramesOverheadDisplay) {
  Unit& mon = UnitOf(factory->CreateMon("man", 0));
  // One frame runs first, so the count below would also catch a second display added during that
  // frame.
  Frame();
  ASSERT_TRUE(mon.unitUI);
  EXPECT_EQ(mon.unitUI->gameObject().parent(), mon.go.Get());
  EXPECT_NE(&mon.unitUI->gameObject(), &RefsOf(*startup).unitUiTemplate->gameObject());
  EXPECT_EQ(mon.go->GetBehavioursInChildren<UnitUI>(true).size(), 1u);
}

TEST_F(FactoryTest, AMonsterIsACopyArmedWithMonSwordAtItsLevel) {
  const ecs::Entity e = factory->CreateMon("hedgehog", 4);
  Unit& mon = UnitOf(e);
  EXPECT_TRUE(e.Has<BotComponent>());
  EXPECT_EQ(mon.team, 1);
  // Level 4 belongs to the copy. The shared definition has to stay at 0, or one monster's level
  // would leak into other units built from it.
  EXPECT_NE(mon.so, factory->unitMap.at("hedgehog")) << "a private copy";
  EXPECT_EQ(mon.so->name, "hedgehog");
  EXPECT_EQ(mon.level(), 4);
  EXPECT_EQ(factory->unitMap.at("hedgehog")->level, 0);
  EXPECT_EQ(mon.MaxHp(), 100 + 10 * 4);
  EXPECT_EQ(mon.curHp, 140);
  EXPECT_EQ(mon.Dmg(), 10 + 3 * 4);  // MonSword adds nothing to damage

  ASSERT_EQ(mon.inventory.size(), 1u);
  EXPECT_EQ(mon.handItem, mon.inventory.front());
  Item& sword = ItemOf(mon.handItem);
  EXPECT_EQ(sword.id(), "MonSword");
  EXPECT_TRUE(sword.equipped());
  EXPECT_NE(sword.so, factory->itemMap.at("MonSword")) << "a copy per monster";
  EXPECT_FALSE(e.Has<UpdateUIComponent>()) << "only the flag is set";
  // The sword is worn for its numbers only: it is equipped, yet the hand shows nothing.
  EXPECT_TRUE(Shown(mon.charRig->hand).empty());
}

TEST_F(FactoryTest, AMinionStandsAStepBehindItsLeaderAndFollowsIt) {
  Unit& leader = UnitOf(factory->CreateMon("slime", 3));
  leader.go->transform.setPosition({4, 7, 0});
  // Each axis is either the leader's own or one less, so four places are right: (3, 6), (3, 7),
  // (4, 6) and (4, 7). Eight minions give a wrong placement several chances to show.
  for (int n = 0; n < 8; ++n) {
    Unit& minion = factory->CreateMinion("man", leader, 3);
    const engine::Vec3 at = minion.go->transform.position();
    EXPECT_TRUE(at.x == 3 || at.x == 4) << at.x;
    EXPECT_TRUE(at.y == 6 || at.y == 7) << at.y;
    EXPECT_EQ(at.z, 0);
    EXPECT_EQ(minion.Leader(), &leader);
    EXPECT_EQ(minion.team, leader.team);
    EXPECT_EQ(minion.level(), 3);
    EXPECT_EQ(minion.body->mass(), 1);
  }
}

// A companion shares its definition with the record, where a monster gets a private copy. The
// level passed to CreateGermon shows on the record, which start-up left at 0.
TEST_F(FactoryTest, ACompanionIsBuiltFromItsRecordTintedGreen) {
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  const std::shared_ptr<Germon> record = factory->germons->At("bee");
  factory->CreateGermon(hero, record, 2);

  auto& germons = startup->world->GetFilter<ecs::Filter<ecs::Inc<GermonComponent>>>();
  ASSERT_EQ(germons.Count(), 1);
  const ecs::Entity companion = germons.GetEntity(0);
  Unit& unit = UnitOf(companion);
  EXPECT_EQ(companion.Get<GermonComponent>().value, record);
  EXPECT_EQ(unit.so, record->so) << "the record's own definition";
  EXPECT_EQ(record->level(), 2);
  EXPECT_EQ(unit.Leader(), &hero);
  EXPECT_EQ(unit.team, 0);
  EXPECT_EQ(unit.curHp, unit.MaxHp());
  // Without this check the colour loop would pass on a unit that has no renderers.
  ASSERT_FALSE(unit.rens.empty());
  for (const auto& r : unit.rens)
    EXPECT_EQ(r->color, (engine::Color{0, 1, 0, 1}));
}

TEST_F(FactoryTest, ALookupOfAMissingIdNamesIt) {
  // Runs the call and returns the text of std::out_of_range, or "no error" when nothing was
  // thrown. An exception of another type passes through and fails the test, so the type is checked
  // along with the text.
  const auto message = [](const auto& call) {
    try {
      call();
    } catch (const std::out_of_range& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { (void)factory->OriginalUnitSo("dragon"); }),
            "no unit definition \"dragon\"");
  EXPECT_EQ(message([&] { (void)factory->CopyItemSo("tool_gold"); }),
            "no item definition \"tool_gold\"");
  EXPECT_EQ(message([&] { factory->CreateMon("slime_blue", 1); }),
            "no unit definition \"slime_blue\"");
}

// The heroes' minions that are not companions, by leader.
int Minions(FactorySystem& factory, const Unit& hero) {
  int n = 0;
  // The filter already leaves companions out, so only the leader is left to compare. It is
  // compared by address, which ties the count to this very unit.
  for (int i : factory.unitsNotGermons->Iterate())
    if (factory.unitsNotGermons->Get1(i).value.Leader() == &hero) ++n;
  return n;
}

// The price and the new minion's level are both the portal level: 1 gold buys one of level 1, and
// at portal level 6 the hero's 10 gold drop to 4 for one of level 6. With too little gold, neither
// the wallet nor the number of minions changes.
TEST_F(FactoryTest, BuyingAMinionTakesThePortalLevelInGoldForAMinionAtThatLevel) {
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  hero.go->transform.setPosition({2, 2, 0});

  factory->BuyRandomMinion();  // 0 gold at level 1
  EXPECT_EQ(Minions(*factory, hero), 0);

  hero.wallet().dict.At("gold") = 1;
  startup->BuyRandomMinion();  // the scene's button calls the frame's entry point
  EXPECT_EQ(hero.wallet().dict.At("gold"), 0);
  ASSERT_EQ(Minions(*factory, hero), 1);

  factory->portalLevel = 6;
  hero.wallet().dict.At("gold") = 10;
  factory->BuyRandomMinion();
  EXPECT_EQ(hero.wallet().dict.At("gold"), 4);
  ASSERT_EQ(Minions(*factory, hero), 2);

  std::vector<int> levels;
  for (int i : factory->unitsNotGermons->Iterate()) {
    Unit& u = factory->unitsNotGermons->Get1(i).value;
    if (u.Leader() != &hero) continue;
    levels.push_back(u.level());
    const engine::Vec3 at = u.go->transform.position();
    EXPECT_TRUE((at.x == 1 || at.x == 2) && (at.y == 1 || at.y == 2));
    EXPECT_EQ(u.team, 0);
  }
  // Sorted, so the comparison does not depend on the order in which the filter yields the units.
  std::sort(levels.begin(), levels.end());
  EXPECT_EQ(levels, (std::vector<int>{1, 6}));
}

// A level below 1 counts as 1 for the price and for new units, while portalLevel itself is left as
// it was. Taken as a price, -3 would add 3 gold to the wallet, so an empty wallet has to stay at
// 0.
TEST_F(FactoryTest, BelowPortalLevelOneNothingIsFreeAndNoUnitIsBornDead) {
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  for (int level : {0, -3}) {
    SCOPED_TRACE(level);
    factory->portalLevel = level;
    hero.wallet().dict.At("gold") = 0;
    // Read again in each round, because the paid purchase below adds a minion: 0 in the first
    // round, 1 in the second.
    const int before = Minions(*factory, hero);
    factory->BuyRandomMinion();
    EXPECT_EQ(hero.wallet().dict.At("gold"), 0) << "no purchase pays the buyer";
    EXPECT_EQ(Minions(*factory, hero), before);
    hero.wallet().dict.At("gold") = 1;
    factory->BuyRandomMinion();
    EXPECT_EQ(hero.wallet().dict.At("gold"), 0) << "a minion costs 1 at the least";
    const Unit& mon = UnitOf(factory->CreateMon("hedgehog", level));
    EXPECT_EQ(mon.level(), 1);
    EXPECT_GT(mon.curHp, 0);
    EXPECT_EQ(factory->portalLevel, level) << "the portal keeps the level the player chose";
  }
}

TEST_F(FactoryTest, AtTheMinionLimitBuyingTakesNothingAndCreatesNothing) {
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  for (int n = 0; n < hero.MaxMons; ++n)
    factory->CreateMinion("man", hero, 1);
  factory->CreateGermon(hero, factory->germons->At("slime"), 1);  // companions do not count
  hero.wallet().dict.At("gold") = 50;

  factory->BuyRandomMinion();
  EXPECT_EQ(hero.wallet().dict.At("gold"), 50) << "the hero keeps his gold";
  EXPECT_EQ(Minions(*factory, hero), 10);

  hero.MaxMons = 11;  // one free place: a companion leaves it free
  factory->BuyRandomMinion();
  EXPECT_EQ(hero.wallet().dict.At("gold"), 49);
  EXPECT_EQ(Minions(*factory, hero), 11);
}

TEST_F(FactoryTest, BuyingWithoutAHeroDoesNothing) {
  // 5 gold would cover the price at portal level 1, so only the absent hero can stop the purchase.
  factory->playerWallet->dict.At("gold") = 5;
  startup->BuyRandomMinion();
  EXPECT_EQ(factory->playerWallet->dict.At("gold"), 5);
  // The counter goes up with each unit made, so 0 shows that none was created.
  EXPECT_EQ(factory->index, 0);
}

}  // namespace
}  // namespace game
