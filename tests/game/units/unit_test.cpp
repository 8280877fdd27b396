/*
 * Drives a unit from its definition to its running record. BuildEntity copies the scene template
 * and creates the entity, whose UnitComponent holds the Unit that the tests then call directly,
 * with no game loop behind them. Items come in through Give, which builds them and lists them in
 * the inventory; equipping marks them, and totals such as Dmg or MaxHp join the unit's own lines
 * with those of its equipped items. Where hit points matter, a test sets curHp or calls SetMaxHp
 * first, because a fresh record starts at 100 whatever the maximum is.
 */
#include "game/units/unit.h"

#include <gtest/gtest.h>

#include "game/frame/scene_extensions.h"
#include "units_fixture.h"

namespace game {
namespace {

using testing::UnitsFixture;

class UnitTest : public UnitsFixture {
 protected:
  // The hero as the game builds him: 200 own hit points, speed 70.
  Unit& Hero() {
    hero = UnitDef<PlayerSo>("player");
    return UnitOf(hero->BuildEntity(world, scene));
  }
  // The tests count on the numbers such a bot starts with: team 1, a maximum of 100, speed 60 and
  // a dmg line of 1 plus 1 per level.
  Unit& Bot(const std::string& id = "slime") {
    return UnitOf(UnitDef<BotSo>(id)->BuildEntity(world, scene));
  }
  // The defaults make a dmg line worth 50 + 5 * 3 = 65, counted at the sword's own level and not
  // at its bearer's.
  std::shared_ptr<SwordSo> Sword(const std::string& id, int dmg = 50, int dmgUp = 5,
                                 int level = 3) {
    auto so = ItemDef<SwordSo>(id);
    so->dmg = dmg;
    so->dmgUp = dmgUp;
    so->level = level;
    return so;
  }
  std::shared_ptr<ArmorSo> Armour(int hp, int hpUp, int level) {
    // The id has to match the rig: its pieces are called slime_helmet, slime_chest and
    // slime_boots, and the tests look for those names.
    auto so = ItemDef<ArmorSo>("slime");
    so->hp = hp;
    so->hpUp = hpUp;
    so->level = level;
    return so;
  }

  std::shared_ptr<PlayerSo> hero;
};

TEST_F(UnitTest, BotIsBuiltOnACopyOfItsTemplateWithThePartsFound) {
  const auto so = UnitDef<BotSo>("slime");
  const ecs::Entity e = so->BuildEntity(world, scene);
  ASSERT_TRUE(e.Has<UnitComponent>());
  EXPECT_TRUE(e.Has<BotComponent>());
  EXPECT_FALSE(e.Has<PlayerComponent>());
  const Unit& unit = UnitOf(e);
  EXPECT_EQ(unit.entity, e);
  // The unit points at the very definition it was built from, so a change made through the unit,
  // such as its level, shows in the definition too.
  EXPECT_EQ(unit.so, so);
  EXPECT_EQ(unit.team, 1);
  EXPECT_EQ(unit.curHp, 100);  // the fresh record's; the factory sets the maximum
  ASSERT_TRUE(unit.go);
  EXPECT_EQ(unit.go->name, "slime");
  EXPECT_EQ(unit.go->scene(), &scene);
  EXPECT_NE(unit.go.Get(), unitTemplate.get());
  EXPECT_EQ(SceneExtensions::GetEntity(*unit.go).Value, e);
  // Every part belongs to the copy, not to the template.
  ASSERT_TRUE(unit.body && unit.collider && unit.animator && unit.unitUI && unit.charRig);
  EXPECT_TRUE(unit.body->gameObject().IsChildOf(*unit.go));
  EXPECT_TRUE(unit.animator->gameObject().IsChildOf(*unit.go));
  EXPECT_TRUE(unit.unitUI->gameObject().IsChildOf(*unit.go));
  EXPECT_TRUE(unit.charRig->hand->IsChildOf(*unit.go));
  // Only the figure's renderer is active: the equipment pieces are hidden.
  ASSERT_EQ(unit.rens.size(), 1u);
  EXPECT_EQ(unit.rens[0]->gameObject().name, "Figure");
}

TEST_F(UnitTest, HeroIsNamedPlayerOnTeamZeroWithFixedOwnHitPoints) {
  hero = UnitDef<PlayerSo>("player");
  hero->hp = 500;
  hero->hpUp = 9;
  // This is the second SetUp, as UnitDef has already run one. It must still write the fixed
  // hit-point line, whatever hp and hpUp hold.
  hero->SetUp();
  const ecs::Entity e = hero->BuildEntity(world, scene);
  EXPECT_TRUE(e.Has<PlayerComponent>());
  EXPECT_FALSE(e.Has<BotComponent>());
  Unit& unit = UnitOf(e);
  EXPECT_EQ(unit.go->name, "player");
  EXPECT_EQ(unit.team, PlayerSo::PlayerTeam);
  const Stat* hp = hero->status.GetStat(StatId::hp);
  ASSERT_NE(hp, nullptr);
  EXPECT_FLOAT_EQ(hp->add, 200);
  EXPECT_FLOAT_EQ(hp->addUp, 0);
  // If the two fields counted, level 7 would give 500 + 9 * 7 = 563.
  unit.level(7);
  EXPECT_EQ(unit.MaxHp(), 200);
  EXPECT_FLOAT_EQ(unit.MveSpd(), 70);
}

TEST_F(UnitTest, DefinitionWithoutTemplateFailsNamingItAndBuildsNothing) {
  // Made by hand, because UnitDef would give it the fixture's template.
  auto so = std::make_shared<BotSo>();
  so->name = "ghost";
  so->templateName = "ghost_figure";
  try {
    static_cast<void>(so->BuildEntity(world, scene));
    FAIL() << "built a unit without a template";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"ghost\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("ghost_figure"), std::string::npos) << e.what();
  }
  // The failed build leaves neither an entity nor a root object behind, so a caller that catches
  // the error has nothing to clear away.
  EXPECT_EQ(world.EntityCount(), 0);
  EXPECT_EQ(scene.rootCount(), 0);
}

TEST_F(UnitTest, ArmourAddsLeveledHitPointsAndTheirLossIsClampedOnTheNextUpdate) {
  Unit& unit = Hero();
  Item& armour = Give(unit, Armour(100, 10, 2));
  unit.EquipItem(armour);
  EXPECT_EQ(unit.MaxHp(), 320);  // 200 + 100 + 10 * 2
  unit.SetMaxHp();
  ASSERT_EQ(unit.curHp, 320);

  unit.UnequipItem(armour);
  EXPECT_EQ(unit.MaxHp(), 200);
  EXPECT_EQ(unit.curHp, 320);  // until the next frame's update
  // Clamping happens here and not in UnequipItem. The fill is then 200 / 200 = 1, where the old
  // points would have given 320 / 200 = 1.6.
  unit.UpdateHp();
  EXPECT_EQ(unit.curHp, 200);
  EXPECT_FLOAT_EQ(unit.unitUI->HpBar->value->transform.localScale.x, 1);
}

// The bar is set again only when the numbers change: every change, of the hit points or of the
// maximum, either way and back to an earlier value, still reaches the fill.
TEST_F(UnitTest, TheBarFollowsEveryChangeOfHitPointsAndMaximum) {
  Unit& unit = Hero();
  Item& armour = Give(unit, Armour(200, 0, 0));
  unit.SetMaxHp();  // 200
  // Held by reference, so that every check in the loop reads what the latest UpdateHp left there.
  const float& fill = unit.unitUI->HpBar->value->transform.localScale.x;
  // The fill is the hit points over a maximum of 200, or of 400 with the armour on: 100 / 400 =
  // 0.25. At no hit points it stops at 0.1 instead of 0. Repeated rows check that a skipped update
  // leaves the right value standing.
  const struct {
    int hp;
    bool armoured;
    float fill;
  } steps[] = {
      {200, false, 1},    {100, false, 0.5f}, {100, false, 0.5f}, {200, false, 1},
      {100, false, 0.5f}, {100, true, 0.25f}, {100, false, 0.5f}, {0, false, 0.1f},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    const auto& s = steps[k];
    // The flag on the definition tells whether the armour is worn, so it is taken off only after a
    // step that put it on.
    if (s.armoured)
      unit.EquipItem(armour);
    else if (armour.so->equipped)
      unit.UnequipItem(armour);
    unit.curHp = s.hp;
    unit.UpdateHp();
    EXPECT_FLOAT_EQ(fill, s.fill) << "step " << k;
  }
}

TEST_F(UnitTest, UpdateHpFeedsTheBarAndShowsItWhileItsTimerRuns) {
  Unit& unit = Bot();
  unit.SetMaxHp();  // 100
  unit.curHp = 50;
  engine::GameObject& bar = unit.unitUI->HpBar->gameObject();
  // No other frame is begun in this test, so each UpdateHp below counts with the same half second.
  engine::Time::BeginFrame(0.5f);

  // The fill is kept up to date even while the bar is hidden, so it is right as soon as the bar
  // appears.
  unit.UpdateHp();
  EXPECT_FALSE(bar.activeSelf());
  EXPECT_FLOAT_EQ(unit.unitUI->HpBar->value->transform.localScale.x, 0.5f);

  unit.ShowHpBar();
  // Visibility is decided before the timer runs down: the fourth update uses up the last half
  // second and still shows the bar, and only the fifth hides it.
  for (int frame = 0; frame < 4; ++frame) {
    unit.UpdateHp();
    EXPECT_TRUE(bar.activeSelf()) << frame;
  }
  EXPECT_FLOAT_EQ(unit.hpTimer, 0);
  unit.UpdateHp();
  EXPECT_FALSE(bar.activeSelf());
  EXPECT_FLOAT_EQ(unit.hpTimer, 0);  // it does not run below zero
}

TEST_F(UnitTest, EveryHitCostsAtLeastOnePoint) {
  struct Case {
    int damage;
    int cost;
  };
  // With a defence of 5 the cost is the damage less 5, but at least 1: 10 costs 5, while 3 would
  // come to -2 and costs 1. Negative damage therefore never heals.
  const Case cases[] = {{3, 1}, {5, 1}, {6, 1}, {10, 5}, {0, 1}, {-20, 1}};
  Unit& unit = Bot();
  // Replaces the bot's own def line with a flat 5, so the costs do not depend on its level.
  unit.status().AddStat(StatId::def, 5);
  ASSERT_EQ(unit.Def(), 5);
  for (const Case& c : cases) {
    unit.curHp = 100;
    unit.TakeDamage(c.damage);
    EXPECT_EQ(unit.curHp, 100 - c.cost) << "damage " << c.damage;
  }
  // The loss is not cut off at zero: 1 - (50 - 5) = -44. A check for death has to accept negative
  // hit points as well.
  unit.curHp = 1;
  unit.TakeDamage(50);
  EXPECT_EQ(unit.curHp, -44);
  EXPECT_TRUE(unit.IsDead());
}

TEST_F(UnitTest, BuffSpeedsMovementAndShortensTheAttackInterval) {
  Unit& unit = Bot();
  Item& sword = Give(unit, Sword("tool_slime"));
  unit.EquipItem(sword);
  EXPECT_FLOAT_EQ(unit.MveSpd(), 60);
  EXPECT_FLOAT_EQ(unit.MveSpdConverted(), 6);
  EXPECT_FLOAT_EQ(unit.AtkSpd(), 100);
  EXPECT_FLOAT_EQ(unit.AtkSpdConverted(), 1);
  // Without a buff the argument is ignored and the factor is 1; with one, the argument itself
  // comes back.
  EXPECT_FLOAT_EQ(unit.BuffMult(2), 1);

  // The buff multiplies speed by 1.3 and the attack interval by 0.7, so a lower AtkSpd means
  // faster attacks: 60 becomes 78 and 100 becomes 70. The converted values are a tenth of the
  // speed and a hundredth of the interval.
  unit.EnableBuff();
  EXPECT_FLOAT_EQ(unit.buffTimer, 300);
  EXPECT_FLOAT_EQ(unit.MveSpd(), 78);
  EXPECT_FLOAT_EQ(unit.MveSpdConverted(), 7.8f);
  EXPECT_FLOAT_EQ(unit.AtkSpd(), 70);
  EXPECT_FLOAT_EQ(unit.AtkSpdConverted(), 0.7f);
  EXPECT_FLOAT_EQ(unit.BuffMult(2), 2);
}

TEST_F(UnitTest, HandItemIsUsedOnlyWhenItsCooldownIsOver) {
  Unit& unit = Bot();
  unit.UseHandItem();  // empty hand: nothing to use
  Item& sword = Give(unit, Sword("tool_slime"));
  unit.EquipItem(sword);

  // Switched on before the first use, because the cooldown is set at the moment of use: the buffed
  // interval of 0.7 and not the plain 1.
  unit.EnableBuff();
  unit.UseHandItem();
  EXPECT_TRUE(sword.entity.Has<UseRequest>());
  EXPECT_FLOAT_EQ(sword.atkSpdTimer, 0.7f);

  // No system runs here to take the request away. With it removed by hand, the next check can tell
  // a refused use from a request left over.
  sword.entity.Del<UseRequest>();
  unit.UseHandItem();  // still cooling down
  EXPECT_FALSE(sword.entity.Has<UseRequest>());
  // Time does not pass in this test, so the cooldown is ended by hand.
  sword.atkSpdTimer = 0;
  unit.UseHandItem();
  EXPECT_TRUE(sword.entity.Has<UseRequest>());
}

TEST_F(UnitTest, SecondWeaponTakesTheHandAndArmourLeavesItAlone) {
  Unit& unit = Bot();
  Item& sword = Give(unit, Sword("tool_slime"));
  Item& bow = Give(unit, ItemDef<BowSo>("bow_slime"));
  Item& armour = Give(unit, Armour(1, 1, 1));

  unit.EquipItem(sword);
  EXPECT_EQ(unit.handItem, sword.entity);
  EXPECT_TRUE(unit.entity.Has<UpdateUIComponent>());
  // Cleared so that the later check proves that the second EquipItem sets the marker again.
  unit.entity.Del<UpdateUIComponent>();

  // Equipping a weapon puts off the one in the hand first, so at most one weapon is equipped and
  // the rig shows one piece.
  unit.EquipItem(bow);
  EXPECT_FALSE(sword.equipped());
  EXPECT_TRUE(bow.equipped());
  EXPECT_EQ(unit.handItem, bow.entity);
  EXPECT_EQ(Shown(unit.charRig->hand), std::vector<std::string>{"bow_slime"});
  EXPECT_TRUE(unit.entity.Has<UpdateUIComponent>());

  unit.EquipItem(armour);
  EXPECT_TRUE(bow.equipped());
  EXPECT_EQ(unit.handItem, bow.entity);
  EXPECT_EQ(Shown(unit.charRig->hand), std::vector<std::string>{"bow_slime"});
  EXPECT_EQ(Shown(unit.charRig->head), std::vector<std::string>{"slime_helmet"});
  EXPECT_EQ(Shown(unit.charRig->boot2), std::vector<std::string>{"slime_boots"});

  const std::vector<Item*> equipped = unit.EquippedItems();
  // Compared by address: the list points at the item records themselves, and the sword that was
  // put off is not in it.
  EXPECT_EQ(equipped, (std::vector<Item*>{&bow, &armour}));
}

TEST_F(UnitTest, UnequipEmptiesTheHandOrTheArmourPieces) {
  Unit& unit = Bot();
  Item& sword = Give(unit, Sword("tool_slime"));
  Item& armour = Give(unit, Armour(1, 1, 1));
  unit.EquipItem(sword);
  unit.EquipItem(armour);
  unit.entity.Del<UpdateUIComponent>();

  // The armour goes first, while the sword is still held, to show that taking it off leaves the
  // hand alone.
  unit.UnequipItem(armour);
  EXPECT_FALSE(armour.equipped());
  EXPECT_TRUE(Shown(unit.charRig->body).empty());
  EXPECT_EQ(unit.handItem, sword.entity);
  EXPECT_TRUE(unit.entity.Has<UpdateUIComponent>());

  unit.UnequipItem(sword);
  EXPECT_FALSE(sword.equipped());
  EXPECT_TRUE(Shown(unit.charRig->hand).empty());
  // The hand returns to the null entity, the same value a fresh record has, which stands for an
  // empty hand.
  EXPECT_EQ(unit.handItem, ecs::Entity::Null());
  EXPECT_TRUE(unit.EquippedItems().empty());
}

TEST_F(UnitTest, EquippedItemsAddTheirLinesAtTheirOwnLevel) {
  Unit& unit = Bot();
  unit.level(4);  // own dmg line: 1 + 1 * 4
  Item& sword = Give(unit, Sword("tool_slime", 50, 5, 3));
  Give(unit, Sword("spare", 1000, 0, 1));  // never equipped: counts for nothing
  EXPECT_EQ(unit.Dmg(), 5);
  unit.EquipItem(sword);
  // The sword counts at its own level 3, 50 + 5 * 3 = 65. At the unit's level 4 it would give 70.
  EXPECT_EQ(unit.Dmg(), 5 + 65);
  EXPECT_EQ(unit.Def(), 1);
  EXPECT_FLOAT_EQ(unit.SumStat(StatId::atk_spd), 100);
  EXPECT_EQ(unit.AtkDst(), 0);
  EXPECT_EQ(unit.ViewDst(), 3);
}

TEST_F(UnitTest, MultipliersAddUpBeforeTheyScaleAllFlatParts) {
  Unit& unit = Bot();
  unit.status().AddStat(StatId::crit, 10, 0.5f);
  auto ring = ItemDef<ArmorSo>("ring");
  Item& item = Give(unit, ring);
  ring->status.AddStat(StatId::crit, 20, 0.25f, 0, 0.25f);  // level 1: multiplier 0.5
  // Sets only the flag, without EquipItem: the sums ask whether a listed item is equipped, not
  // whether the rig shows it.
  item.equipped(true);
  // Scaling each line by its own multiplier would give 10 * 1.5 + 20 * 1.5 = 45 instead.
  EXPECT_FLOAT_EQ(unit.SumStat(StatId::crit), 60);  // (10 + 20) * (1 + 0.5 + 0.5)
  EXPECT_EQ(unit.Crit(), 60);
  unit.status().AddStat(StatId::knock, 50);
  // Knock is handed out as a fraction, a hundredth of the line's 50.
  EXPECT_FLOAT_EQ(unit.Knock(), 0.5f);
}

// The sums are kept from call to call: each kind of change that moves them must be seen.
TEST_F(UnitTest, KeptSumsFollowEveryChangeThatMovesThem) {
  // Everything a change may touch, passed in as one object because the changes are lambdas without
  // captures.
  struct Made {
    Unit& unit;
    Item& sword;
    ecs::Entity spare;              // built and equipped, not listed
    std::shared_ptr<UnitSo> other;  // the unit's definition at level 7
    Status lines;                   // a single dmg line of 20
  };
  // The expected dmg is written as the unit's part plus the items' part. At sword level 4 the
  // items give 50 + 5 * 4 = 70; at unit level 5 the own line gives 1 + 1 * 5 = 6; the swapped
  // definition at level 7 gives 1 + 1 * 7 = 8.
  struct Case {
    const char* change;
    void (*apply)(Made&);
    int dmg;
  };
  // Before each change: the own line 1 + 1 * 2 at level 2 and the sword's 50 + 5 * 3.
  const Case cases[] = {
      {"the item's level field", [](Made& m) { m.sword.so->level = 4; }, 3 + 70},
      {"an upgrade", [](Made& m) { m.sword.so->level += 1; }, 3 + 70},
      {"the unit's level", [](Made& m) { m.unit.level(5); }, 6 + 65},
      {"the equip flag on the definition", [](Made& m) { m.sword.so->equipped = false; }, 3},
      {"a part of a line written in place",
       [](Made& m) { m.sword.status().GetStat(StatId::dmg)->add = 60; }, 3 + 75},
      {"a line replaced", [](Made& m) { m.unit.status().AddStat(StatId::dmg, 10); }, 10 + 65},
      {"the lines copied over", [](Made& m) { m.unit.status() = m.lines; }, 20 + 65},
      {"the item entity gone", [](Made& m) { m.sword.entity.Destroy(); }, 3},
      {"another item listed", [](Made& m) { m.unit.inventory.push_back(m.spare); }, 3 + 65 + 7},
      {"the definition swapped", [](Made& m) { m.unit.so = m.other; }, 8 + 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Each change gets a new unit and a new sword, so that none builds on the numbers an earlier
    // one has moved.
    Unit& unit = Bot();
    unit.level(2);
    Item& sword = Give(unit, Sword("tool_slime", 50, 5, 3));
    unit.EquipItem(sword);
    auto spare = Sword("spare", 7, 0, 1);
    // Already flagged as equipped, so that adding it to the inventory is the only step missing
    // before it counts.
    spare->equipped = true;
    // A copy, so that its level 7 does not reach the definition the unit is using.
    auto other = unit.so->CopySo();
    other->level = 7;
    Made made{unit, sword, spare->BuildEntity(world, scene), other, {}};
    made.lines.AddStat(StatId::dmg, 20);
    // This call makes the unit keep its sums. Without it the change would come before anything was
    // kept, and the check after it could not catch a stale value.
    ASSERT_EQ(unit.Dmg(), 3 + 65);  // kept from here
    c.apply(made);
    EXPECT_EQ(unit.Dmg(), c.dmg);
  }
}

TEST_F(UnitTest, FollowingTakesTheLeadersTeamAndItsSpeedOfThatMoment) {
  Unit& leader = Hero();
  leader.EnableBuff();  // 70 * 1.3
  Unit& minion = Bot();
  ASSERT_TRUE(minion.IsLeader());

  // Sets the minion's mass to 1, gives it the leader's team and replaces its speed line with the
  // leader's current speed, 70 * 1.3 = 91, as a flat number without multiplier or growth.
  minion.Leader(&leader);
  EXPECT_TRUE(minion.IsMinion());
  EXPECT_EQ(minion.Leader(), &leader);
  EXPECT_FLOAT_EQ(minion.body->mass(), 1);
  EXPECT_EQ(minion.team, 0);
  const Stat* speed = minion.status().GetStat(StatId::mve_spd);
  ASSERT_NE(speed, nullptr);
  EXPECT_FLOAT_EQ(speed->add, 91);
  EXPECT_FLOAT_EQ(speed->mult + speed->addUp + speed->multUp, 0);
  leader.buffTimer = 0;
  EXPECT_FLOAT_EQ(minion.MveSpd(), 91);  // the leader's later speed is not followed

  // Leaving the leader restores only the mass. Team and speed stay as they were taken over, so the
  // minion does not return to team 1 and speed 60.
  minion.Leader(nullptr);
  EXPECT_TRUE(minion.IsLeader());
  EXPECT_FLOAT_EQ(minion.body->mass(), Unit::kLeaderMass);
  EXPECT_EQ(minion.team, 0);
  EXPECT_FLOAT_EQ(minion.MveSpd(), 91);
}

TEST_F(UnitTest, LeadingFromTheStartChangesOnlyTheMass) {
  Unit& unit = Bot();
  unit.Leader(nullptr);
  EXPECT_FLOAT_EQ(unit.body->mass(), Unit::kLeaderMass);
  EXPECT_EQ(unit.team, 1);
  EXPECT_FLOAT_EQ(unit.MveSpd(), 60);
}

TEST_F(UnitTest, StateAccessors) {
  Unit& unit = Bot();
  unit.status().AddStat(StatId::hp, 200);
  unit.curHp = 50;
  EXPECT_EQ(unit.HpPercent(), 25);
  unit.curHp = 199;
  // 199 of 200 is 99.5 percent and is cut to 99, so 100 is not shown while a point is missing.
  EXPECT_EQ(unit.HpPercent(), 99);
  EXPECT_FALSE(unit.Moving());
  // Movement along y alone has to count, not just movement along x.
  unit.moveDir = {0, 0.5f, 0};
  EXPECT_TRUE(unit.Moving());
  EXPECT_FALSE(unit.Stunned());
  unit.StartStun();
  EXPECT_TRUE(unit.Stunned());
  EXPECT_FALSE(unit.IsReviveDefense());
  // This timer sits on the definition and not on the unit's record.
  unit.so->reviveDefenseTimer = 0.1f;
  EXPECT_TRUE(unit.IsReviveDefense());
}

TEST_F(UnitTest, GoldLootGrowsByOneEverySevenLevels) {
  Unit& unit = Bot();
  unit.so->lootStart = 1;
  // The levels lie on both sides of each step: 6 and 13 are the last before a gain, and 14 gives 1
  // + 14 / 7 = 3.
  for (const auto& [level, gold] : {std::pair{0, 1}, {6, 1}, {7, 2}, {13, 2}, {14, 3}}) {
    unit.level(level);
    EXPECT_EQ(unit.GoldLoot(), gold) << "level " << level;
  }
  unit.so->lootStart = 1.9f;
  unit.level(0);
  EXPECT_EQ(unit.GoldLoot(), 1);  // truncated after the sum
}

TEST_F(UnitTest, BodyCentreAndRadiusComeFromTheCollider) {
  Unit& unit = Bot();
  unit.go->transform.setPosition({3, 4, 0});
  const engine::Vec3 centre = unit.BodyCenter();
  EXPECT_FLOAT_EQ(centre.x, 3);
  EXPECT_FLOAT_EQ(centre.y, 4.25f);
  // Half the box's width of 0.8; half its height would be 0.3.
  EXPECT_FLOAT_EQ(unit.GetRadius(), 0.4f);
}

TEST_F(UnitTest, SetGoColorTintsTheRenderersTakenAtCreation) {
  Unit& unit = Bot();
  unit.SetGoColor({0, 1, 0, 1});
  EXPECT_EQ(unit.rens[0]->color, (engine::Color{0, 1, 0, 1}));
}

TEST_F(UnitTest, EquippedGermonsFollowTheMapOrder) {
  Unit& unit = Hero();
  auto map = std::make_shared<GermonMap>();
  // Deliberately not alphabetical, so a list sorted by id would fail the check below.
  for (const char* id : {"man", "slime", "bee"}) {
    auto record = std::make_shared<Germon>(UnitDef<BotSo>(id));
    record->equipped(std::string(id) != "slime");
    map->Add(id, record);
  }
  unit.germons(map);
  std::vector<std::string> ids;
  for (const Germon* g : unit.EquippedGermons())
    ids.push_back(g->id());
  EXPECT_EQ(ids, (std::vector<std::string>{"man", "bee"}));
}

TEST_F(UnitTest, PurseAndCompanionMapAreTheDefinitions) {
  Unit& unit = Bot();
  auto purse = std::make_shared<Wallet>(4);
  unit.wallet(purse);
  EXPECT_EQ(unit.so->wallet, purse);
  EXPECT_EQ(&unit.wallet(), purse.get());
  // Level and purse are stored on the definition alone, so units that share a definition share
  // both.
  unit.level(3);
  EXPECT_EQ(unit.so->level, 3);
}

TEST_F(UnitTest, FreshComponentsHoldUsableRecords) {
  const ecs::Entity e = world.NewEntity();
  // Get adds the component to an entity that lacks it, so this record has seen neither a factory
  // nor a definition.
  Unit& unit = UnitOf(e);
  EXPECT_EQ(unit.curHp, 100);
  EXPECT_EQ(unit.viewDir, (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(unit.moveDir, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(unit.location, "home");
  EXPECT_EQ(unit.MaxMons, 10);
  EXPECT_FLOAT_EQ(unit.MaxBuffTimer, 300);
  EXPECT_EQ(unit.handItem, ecs::Entity::Null());
  EXPECT_EQ(unit.MaxHp(), 0);  // no definition yet: nothing to sum

  // Removing the component puts a fresh record back for the next owner.
  unit.curHp = 3;
  unit.inventory.push_back(world.NewEntity());
  unit.leader = &unit;
  // From here on the old reference must not be used; the next Get supplies the record to look at.
  e.Del<UnitComponent>();
  Unit& again = UnitOf(e);
  EXPECT_EQ(again.curHp, 100);
  EXPECT_TRUE(again.inventory.empty());
  EXPECT_EQ(again.leader, nullptr);

  const ecs::Entity item = world.NewEntity();
  EXPECT_EQ(ItemOf(item).so, nullptr);
  const auto sword = ItemDef<SwordSo>("tool_slime");
  EXPECT_EQ(ItemComponent(sword).value.so, sword);
}

}  // namespace
}  // namespace game
