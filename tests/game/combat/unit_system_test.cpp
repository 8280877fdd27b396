/*
 * Checks how the unit system turns wishes, timers and positions into motion, facing, target lists
 * and minion lists. Most tests write fields such as moveDir, viewDir, startAttack or a timer, run
 * Frame, and read what the system made of them; others call UpdateTargets or the minion queries
 * directly, so that nothing moves in between. Target and minion searches come in an indexed and a
 * naive form, chosen by the shared targetSearch switch, and the naive full scan serves as the
 * measure for the indexed one. Companions are driven through their records, which outlive the
 * units summoned from them.
 */
#include "game/combat/unit_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../factory/factory_fixture.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "game/combat/battle_collider.h"
#include "game/figure/character_rig.h"
#include "support/test_data_root.h"

namespace game::testing {
namespace {

// Works with the system instance found in the game's own startup, so a switch thrown on `units`
// also affects the frames a test runs.
class UnitSystemTest : public testsupport::TestDataRoot, public GameFixture {
 protected:
  UnitSystemTest() : units(*startup->systems->Find<UnitSystem>()) {}

  // A monster at `at`, already in the filters; it joins the system's walk from the next frame.
  Unit& Mon(const char* id, engine::Vec3 at, int team) {
    const ecs::Entity e = factory->CreateMon(id, 1);
    e.Del<BotComponent>();  // the test writes the wishes, not the bot rules
    Unit& u = UnitOf(e);
    u.go->transform.setPosition(at);
    u.team = team;
    return u;
  }
  static float Speed(const Unit& u) { return u.body->velocity().magnitude(); }
  [[nodiscard]] int LiveGermons() const {
    return startup->world->GetFilter<ecs::Filter<ecs::Inc<GermonComponent>>>().Count();
  }

  UnitSystem& units;
};

// Each frame closes a tenth of the gap to the top speed: from rest that gives 0.1, 0.19 and then
// 0.271 of it. The wish is cleared by the frame, so the loop has to write it again each time.
TEST_F(UnitSystemTest, MoveDirBlendsTheVelocityPerFrameAndIsClearedAfter) {
  Unit& u = Mon("man", {50, 50, 0}, 1);
  const float top = u.MveSpd() / 10;
  float expected = 0;
  for (int frame = 0; frame < 30; ++frame) {
    u.moveDir = {1, 0, 0};
    Frame();
    expected += (top - expected) * 0.1f;
    ASSERT_NEAR(u.body->velocity().x, expected, 1e-3f) << "frame " << frame;
    EXPECT_EQ(u.moveDir.magnitude(), 0.0f);
  }
  // Standing still: a tenth of the speed is lost each frame.
  const float before = Speed(u);
  // No wish is written here, so the target speed is 0 and the same blend takes a tenth away.
  Frame();
  EXPECT_NEAR(Speed(u), before * 0.9f, 1e-3f);
}

// The line runs exactly at zero: 0.001 still counts as right and gives 0, while 0 itself is turned
// to 180.
TEST_F(UnitSystemTest, FacingMirrorsTheFirstChildUnlessLookingRight) {
  Unit& u = Mon("man", {50, 50, 0}, 1);
  ASSERT_GT(u.go->transform.childCount(), 0);
  const struct {
    float viewX;
    float yaw;
  } cases[] = {{1, 0}, {0.001f, 0}, {0, 180}, {-1, 180}};
  for (const auto& c : cases) {
    u.viewDir = {c.viewX, 0, 0};
    Frame();
    EXPECT_EQ(u.go->transform.GetChild(0).localEulerAngles.y, c.yaw) << "viewDir.x " << c.viewX;
  }
}

// Standing, a figure turns to what it strikes; walking, its way rules; the view direction the
// rules read never changes for it.
TEST_F(UnitSystemTest, AStandingFigureFacesItsTargetAndAWalkingOneItsWay) {
  Unit& u = Mon("man", {50, 50, 0}, 1);
  Unit& foe = Mon("man", {49.5f, 50, 0}, 0);  // just to the left, in reach
  // Reads the angle afresh at each call, so one name serves before and after the frames.
  const auto yaw = [&] { return u.go->transform.GetChild(0).localEulerAngles.y; };
  u.viewDir = {1, 0, 0};
  Frame();  // fills the target list
  ASSERT_FALSE(u.atkTargets.empty());
  // The list was filled by the frame before; this one has it at hand when it chooses the facing.
  Frame();
  EXPECT_EQ(yaw(), 180) << "turned to the foe on its left";
  EXPECT_EQ(u.viewDir.x, 1) << "only the picture turns";
  // The foe is still close on the left, so a yaw of 0 below shows that walking takes precedence
  // over the target.
  u.moveDir = {1, 0, 0};
  Frame();
  EXPECT_EQ(yaw(), 0) << "walking right, it faces right";
  (void)foe;
}

TEST_F(UnitSystemTest, AnAttackWishUsesTheHandItemOnceAndTimersRunDown) {
  Unit& u = Mon("man", {50, 50, 0}, 1);
  ASSERT_FALSE(u.handItem.IsNull());
  u.stunTimer = 1;
  u.buffTimer = 0.5f;
  // Starting from 0 shows that this timer goes on below zero, to minus one step, unlike the buff
  // timer checked at the end.
  u.so->reviveDefenseTimer = 0;
  u.startAttack = true;
  Frame();
  EXPECT_FALSE(u.startAttack);
  // The sword system takes the use in the same frame and swings, with no one to hit.
  EXPECT_FALSE(u.handItem.Has<UseRequest>());
  EXPECT_EQ(std::count_if(audio.started().begin(), audio.started().end(),
                          [](const auto& s) { return s.clip == "Hit_1"; }),
            1);
  const Item& sword = ItemOf(u.handItem);
  EXPECT_GT(sword.atkSpdTimer, 0.0f) << "the cooldown started";
  // One Frame is expected to take exactly one fixed step off each timer.
  const float dt = engine::Time::kFixedStep;
  EXPECT_NEAR(u.stunTimer, 1 - dt, 1e-6f);
  EXPECT_NEAR(u.buffTimer, 0.5f - dt, 1e-6f);
  EXPECT_NEAR(u.so->reviveDefenseTimer, -dt, 1e-6f) << "no lower bound";
  // The negative start is pulled up to 0 and not lowered further.
  u.buffTimer = -3;
  Frame();
  EXPECT_EQ(u.buffTimer, 0.0f) << "a spent buff rests at 0";
}

// The markers are switched only when what they show changes: they still follow every change of
// the timers, either way, and a frame with nothing changed leaves them as they are.
TEST_F(UnitSystemTest, TheStunAndBuffMarkersFollowTheirTimers) {
  // The rig and both of its markers are asserted first, because the loop below reads through them
  // without a check.
  Unit& u = Mon("player", {50, 50, 0}, 1);
  CharacterRig* rig = u.charRig.Get();
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(rig->buff.Get(), nullptr);
  ASSERT_NE(rig->stun.Get(), nullptr);
  const struct {
    float revive, buff;
    bool stun, aura;
  } steps[] = {
      {0, 0, false, false}, {1, 0, true, false},  {1, 0, true, false}, {1, 1, true, true},
      {0, 1, false, true},  {0, 0, false, false}, {1, 1, true, true},  {-1, -1, false, false},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    const auto& s = steps[k];
    // The stun marker is expected to follow this timer on the unit's definition, not the unit's
    // stunTimer. The value 1 stays positive through one step, and the repeated {1, 0} covers a
    // frame in which nothing changes.
    u.so->reviveDefenseTimer = s.revive;
    u.buffTimer = s.buff;
    Frame();
    EXPECT_EQ(rig->stun->activeSelf(), s.stun) << "step " << k;
    EXPECT_EQ(rig->buff->activeSelf(), s.aura) << "step " << k;
  }
}

TEST_F(UnitSystemTest, ViewAndAttackTargetsStopAtTheirEdges) {
  Unit& u = Mon("man", {0, 0, 0}, 1);
  Unit& o = Mon("man", {0, 0, 0}, 2);
  const float view = static_cast<float>(u.ViewDst());
  const float radii = u.GetRadius() + o.GetRadius();
  // View is measured between the centres alone, but the attack reach adds both radii and half a
  // unit. With radii summing to 0.6 and an attack distance of 1, reach is 2.1: a target at 2.1 is
  // out and one at 2.09 is in.
  const float reach = radii + static_cast<float>(u.AtkDst()) + 0.5f;
  ASSERT_LT(reach, view) << "the cases below assume reach inside view";
  const struct {
    float x;
    bool view, attack;
  } cases[] = {
      {view, false, false}, {view - 0.01f, true, false},
      {reach, true, false}, {reach - 0.01f, true, true},
      {0, true, true},
  };
  for (const auto& c : cases) {
    o.go->transform.setPosition({c.x, 0, 0});
    // Called directly instead of through a frame, so no movement can shift the units off the edge
    // being tested.
    units.UpdateTargets(u);
    EXPECT_EQ(u.viewTargets.size(), c.view ? 1u : 0u) << "at " << c.x;
    EXPECT_EQ(u.atkTargets.size(), c.attack ? 1u : 0u) << "at " << c.x;
  }
  // At distance 0 the other unit would be in both lists; sharing the team is enough to keep it
  // out, and the earlier entries have to be cleared as well.
  o.team = u.team;
  o.go->transform.setPosition({0, 0, 0});
  units.UpdateTargets(u);
  EXPECT_TRUE(u.viewTargets.empty());
  EXPECT_TRUE(u.atkTargets.empty());
}

TEST_F(UnitSystemTest, TargetsAreInFilterOrderNotNearestFirst) {
  Unit& u = Mon("man", {0, 0, 0}, 1);
  Unit& far = Mon("man", {0, 0, 0}, 2);
  Unit& near = Mon("man", {0.1f, 0, 0}, 2);
  // Both within reach; the one made first is the farther.
  const float reach = u.GetRadius() + far.GetRadius() + static_cast<float>(u.AtkDst()) + 0.5f;
  // Just inside the reach, so the unit made first is a valid target of both kinds and also the
  // more distant one. Sorting by distance would reverse the pair.
  far.go->transform.setPosition({reach - 0.1f, 0, 0});
  units.UpdateTargets(u);
  ASSERT_EQ(u.viewTargets.size(), 2u);
  UnitList order;
  // The expected order is taken from the filter itself, so the test does not assume that it equals
  // the order of creation.
  for (const int i : units.units->Iterate())
    if (Unit* o = &units.units->Get1(i).value; o == &far || o == &near) order.push_back(o);
  EXPECT_EQ(u.viewTargets, order);
  EXPECT_EQ(u.atkTargets, order);
}

TEST_F(UnitSystemTest, TheGridFindsWhatTheFullScanFindsInTheSameOrder) {
  // A fixed seed gives the same positions and draws on each run, so a mismatch can be repeated.
  engine::Rng rng(7);
  UnitList all;
  // Three teams packed close, a few far out, some on the grid's cell edges and at view range.
  for (int i = 0; i < 60; ++i)
    all.push_back(&Mon(i % 2 ? "man" : "slime",
                       {rng.Range(-10.0f, 10.0f), rng.Range(-10.0f, 10.0f), 0}, 1 + i % 3));
  all.push_back(&Mon("man", {400, -250, 0}, 1));
  all.push_back(&Mon("man", {401, -250, 0}, 2));
  for (float x : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f})
    all.push_back(&Mon("slime", {x, 4, 0}, 2));
  // With all[0] moved to the origin below, this unit of another team is exactly at its view
  // distance, where both searches have to agree on leaving it out.
  all.push_back(&Mon("man", {static_cast<float>(all[0]->ViewDst()), 0, 0}, 2));
  all[0]->go->transform.setPosition({0, 0, 0});

  auto compare = [&](const char* when) {
    for (Unit* u : all) {
      if (!u->go) continue;
      // Changing the mode also forces a new search. Without that, the second call could find its
      // lists still standing and the first result would be compared with itself.
      units.targetSearch = TargetSearch::indexed;
      units.UpdateTargets(*u);
      // Copied, because the second search writes into the same two lists.
      const UnitList view = u->viewTargets, attack = u->atkTargets;
      units.targetSearch = TargetSearch::naive;
      units.UpdateTargets(*u);
      ASSERT_EQ(view, u->viewTargets) << when;
      ASSERT_EQ(attack, u->atkTargets) << when;
    }
  };
  compare("as placed");
  // Units put elsewhere between two searches of one frame, and units that leave the filter.
  for (int round = 0; round < 5; ++round) {
    for (int k = 0; k < 10; ++k) {
      // The size is passed as the upper bound and the result used as an index, so this relies on
      // Range leaving its upper bound out.
      Unit& moved = *all[static_cast<size_t>(rng.Range(0, static_cast<int>(all.size())))];
      if (moved.go)
        moved.go->transform.setPosition({rng.Range(-12.0f, 12.0f), rng.Range(-12.0f, 12.0f), 0});
    }
    // Drawn from 1 upwards, so all[0] is not removed and stays a searcher in each round. A unit
    // drawn a second time has an empty go and is skipped below.
    Unit* gone = all[static_cast<size_t>(rng.Range(1, static_cast<int>(all.size())))];
    compare("after moves");
    if (gone->go) units.DestroyUnit(gone->entity);
    compare("after a unit left");
  }
  // The comparison ends in naive mode, so the indexed search is put back.
  units.targetSearch = TargetSearch::indexed;
}

TEST_F(UnitSystemTest, MinionListsAreTheFullScansThroughHandOversAndDeaths) {
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  Unit& boss = Mon("man", {5, 5, 0}, 2);
  UnitList made;
  for (int i = 0; i < 12; ++i)
    made.push_back(&factory->CreateMinion(i % 2 ? "slime" : "man", i % 3 ? hero : boss, 1));
  (*factory->germons->Find("bee"))->equipped(true);
  Frame();  // the companion joins the hero
  // Asks for the same minions both ways, first with companions and then without. The lists are
  // compared as they are, so a different order fails as well as a missing member.
  auto same = [&](const Unit& leader, const char* when) {
    for (const bool common : {false, true}) {
      units.targetSearch = TargetSearch::indexed;
      const auto listed = common ? units.GetCommonMinions(leader) : units.GetAllMinions(leader);
      units.targetSearch = TargetSearch::naive;
      const auto scanned = common ? units.GetCommonMinions(leader) : units.GetAllMinions(leader);
      EXPECT_EQ(listed, scanned) << when << (common ? " (common)" : " (all)");
    }
    units.targetSearch = TargetSearch::indexed;
  };
  same(hero, "as made");
  same(boss, "as made");
  // Minions change leaders, twice over, and some die: the removals reorder the filter.
  made[1]->Leader(&boss);
  // Going to the boss and back must leave this minion in the hero's list once, and not at all in
  // the boss's.
  made[1]->Leader(&hero);
  made[2]->Leader(&boss);
  // One minion of each leader dies. Of the twelve made, the hero is left with 6 and the boss with
  // 4, made[2] having changed sides.
  units.DestroyUnit(made[4]->entity);
  units.DestroyUnit(made[0]->entity);
  same(hero, "after hand-overs");
  same(boss, "after hand-overs");
  for (int i = 0; i < 20; ++i)  // enough new ones to make the lists drop what left them
    factory->CreateMinion("man", i % 2 ? hero : boss, 1);
  same(hero, "after more came");
  same(boss, "after more came");
}

TEST_F(UnitSystemTest, AnEquippedCompanionComesAtOnceAndReturnsTenSecondsAfterItFalls) {
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  const std::shared_ptr<Germon> slime = *factory->germons->Find("slime");
  slime->equipped(true);
  Frame();
  ASSERT_EQ(LiveGermons(), 1) << "only the equipped record is summoned";
  // The filter is a live view, so the same reference serves for the first companion, for its
  // removal and for the one that returns.
  auto& live = startup->world->GetFilter<ecs::Filter<ecs::Inc<GermonComponent>>>();
  EXPECT_EQ(live.Get1(0).value, slime);
  Frame();
  EXPECT_TRUE(slime->alive);
  EXPECT_EQ(LiveGermons(), 1);

  units.DestroyUnit(live.GetEntity(0));
  ASSERT_EQ(LiveGermons(), 0);
  // The wait is turned into frames and rounded up. If it were 10 seconds at 0.02 a step, that
  // would be 500: the first 498 must pass without a companion, and it may come in any of the next
  // four, which leaves room for rounding in the timer's sums.
  const auto frames = static_cast<int>(std::ceil(Germon::REVIVE_MAX / engine::Time::kFixedStep));
  for (int i = 0; i < frames - 2; ++i)
    Frame();
  EXPECT_EQ(LiveGermons(), 0);
  for (int i = 0; i < 4 && LiveGermons() == 0; ++i)
    Frame();
  ASSERT_EQ(LiveGermons(), 1);
  const Unit& back = UnitOf(live.GetEntity(0));
  EXPECT_EQ(back.leader, &hero);
  EXPECT_LE(engine::Vec3::Distance(back.go->transform.position(), hero.go->transform.position()),
            1.5f);
  // The wait is back at its full length, ready for the next fall.
  EXPECT_EQ(slime->reviveTimer, Germon::REVIVE_MAX);
}

TEST_F(UnitSystemTest, QueuedMinionsAreCreatedBesideTheHeroAfterHisFirstUpdate) {
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  // Pairs of unit id and level, as the "id@level" strings below confirm.
  hero.so->createMobs = {{"slime", 1}, {"man", 2}, {"bee", 3}};
  Frame();
  EXPECT_TRUE(hero.so->createMobs.empty());
  const UnitList minions = units.GetCommonMinions(hero);
  ASSERT_EQ(minions.size(), 3u);
  std::vector<std::string> ids;
  for (const Unit* m : minions) {
    ids.push_back(m->so->name + "@" + std::to_string(m->level()));
    EXPECT_LE(engine::Vec3::Distance(m->go->transform.position(), hero.go->transform.position()),
              1.5f);
  }
  // Sorted because the test is about which minions came, not about their order in the filter.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"bee@3", "man@2", "slime@1"}));
  Frame();
  EXPECT_EQ(units.GetCommonMinions(hero).size(), 3u) << "the list is used once";
}

TEST_F(UnitSystemTest, CommonMinionsLeaveCompanionsOutAndTheCountReadsAgainstTheLimit) {
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  factory->CreateMinion("slime", hero, 1);
  factory->CreateMinion("man", hero, 1);
  Mon("man", {3, 3, 0}, hero.team);  // same team, no leader: not a minion
  (*factory->germons->Find("bee"))->equipped(true);
  Frame();
  ASSERT_EQ(LiveGermons(), 1);
  // The slime, the man and the summoned bee make 3; the common list leaves the bee out, and its 2
  // is the number shown against the limit.
  EXPECT_EQ(units.GetAllMinions(hero).size(), 3u);
  EXPECT_EQ(units.GetCommonMinions(hero).size(), 2u);
  hero.MaxMons = 10;
  EXPECT_EQ(units.MinionCountAndLimitAString(hero), "2/10");
}

TEST_F(UnitSystemTest, DestroyPlayerRemovesEveryFollowerAndKeepsTheHero) {
  units.DestroyPlayer();  // no hero: nothing
  const ecs::Entity heroEntity = factory->CreatePlayer("player");
  Unit& hero = UnitOf(heroEntity);
  const ecs::Entity minion = factory->CreateMinion("slime", hero, 1).entity;
  const ecs::Entity stranger = factory->CreateMon("man", 1);
  (*factory->germons->Find("bee"))->equipped(true);
  Frame();
  ASSERT_EQ(LiveGermons(), 1);
  // Copied while the minion lives, to check afterwards that its items went with it.
  const auto items = UnitOf(minion).inventory;
  // Points at the scene object and not at the unit, because the object is expected to remain after
  // the unit's entity is gone.
  engine::GameObject* figure = UnitOf(minion).go.Get();
  units.DestroyPlayer();
  EXPECT_FALSE(minion.IsAlive());
  EXPECT_EQ(LiveGermons(), 0);
  for (const ecs::Entity item : items)
    EXPECT_FALSE(item.IsAlive());
  EXPECT_TRUE(heroEntity.IsAlive());
  EXPECT_TRUE(stranger.IsAlive());
  // The figure stays for its death clip, without a body.
  ASSERT_NE(figure, nullptr);
  // Removal in the scene is deferred until this flush, so the missing body can be checked only
  // after it.
  scene.FlushDestroyed();
  EXPECT_EQ(figure->GetBehaviour<engine::Rigidbody2D>(), nullptr);
}

TEST_F(UnitSystemTest, DisablingStopsEveryBodyAndFreezesUnitsUntilEnabled) {
  Unit& a = Mon("man", {50, 50, 0}, 1);
  Unit& b = Mon("slime", {60, 60, 0}, 2);
  a.body->setVelocity({3, 0});
  b.body->setVelocity({0, -2});
  units.enabled(false);
  EXPECT_FALSE(units.enabled());
  // Checked before any frame has run: the switch itself stops the bodies.
  EXPECT_EQ(Speed(a), 0.0f);
  EXPECT_EQ(Speed(b), 0.0f);
  a.moveDir = {1, 0, 0};
  Frame();
  EXPECT_EQ(Speed(a), 0.0f);
  EXPECT_EQ(a.moveDir.x, 1.0f) << "the wish waits";
  units.enabled(true);
  // The wish written while the system was off has not been cleared, so this one frame is enough to
  // set the body moving.
  Frame();
  EXPECT_GT(Speed(a), 0.0f);
}

TEST_F(UnitSystemTest, BattleColliderFollowsTheHeroOnly) {
  // This test steps a physics world of its own and runs no frames, so the units move just where it
  // puts them.
  engine::PhysicsWorld physics(scene);
  engine::GameObject& area = scene.CreateObject("battle");
  area.transform.localPosition = {20, 20, 0};
  auto& box = area.AddBehaviour<engine::BoxCollider2D>();
  // Centred on (20, 20), the box reaches from 19 to 21 on both axes, far from the two starting
  // places at (40, -40) and (40, 40).
  box.size = {2, 2};
  box.isTrigger = true;
  auto& battle = area.AddBehaviour<BattleCollider>();
  Unit& hero = UnitOf(factory->CreatePlayer("player"));
  Unit& mon = Mon("man", {40, 40, 0}, 2);
  hero.go->transform.setPosition({40, -40, 0});
  physics.Step(engine::Time::kFixedStep);
  EXPECT_FALSE(battle.playerCollision);

  mon.go->transform.setPosition({20, 20, 0});
  physics.Step(engine::Time::kFixedStep);
  EXPECT_FALSE(battle.playerCollision) << "a monster is not the hero";

  hero.go->transform.setPosition({20, 20, 0});
  physics.Step(engine::Time::kFixedStep);
  EXPECT_TRUE(battle.playerCollision);

  // Both were inside, so this exit has to be told apart from the hero's; clearing the flag on it
  // would lose him while he still stands there.
  mon.go->transform.setPosition({40, 40, 0});
  physics.Step(engine::Time::kFixedStep);
  EXPECT_TRUE(battle.playerCollision) << "the monster leaving changes nothing";

  hero.go->transform.setPosition({40, -40, 0});
  physics.Step(engine::Time::kFixedStep);
  EXPECT_FALSE(battle.playerCollision);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The bot and the unit systems both ask for a unit's targets in a frame: the second ask finds
// the lists standing, and every change they depend on makes the next ask search again.
TEST_F(UnitSystemTest, TargetsAreSearchedAgainOnlyWhenSomethingTheyDependOnChanged) {
  Unit& u = Mon("man", {0, 0, 0}, 1);
  Unit& o = Mon("man", {0.5f, 0, 0}, 2);
  Unit& gone = Mon("slime", {1, 0, 0}, 2);
  units.UpdateTargets(u);
  ASSERT_EQ(u.atkTargets.size(), 2u);
  long searches = units.targetSearches();
  units.UpdateTargets(u);
  EXPECT_EQ(units.targetSearches(), searches) << "nothing changed";
  EXPECT_EQ(u.atkTargets.size(), 2u);

  const float view = static_cast<float>(u.ViewDst());
  // The cases run in order and build on one another: each starts from the places, units and team
  // the one before has left.
  const struct {
    const char* change;
    std::function<void()> make;
    size_t view, attack;
  } cases[] = {
      {"a target put out of view",
       [&] {
         // The slime at 1 is still near, so it alone remains in both lists.
         o.go->transform.setPosition({view + 1, 0, 0});
       },
       1, 1},
      {"the searcher put elsewhere",
       [&] {
         // The searcher now stands half a unit from the man at view + 1 and view - 0.5 from the
         // slime: it sees both but can strike just the man.
         u.go->transform.setPosition({view + 0.5f, 0, 0});
       },
       2, 1},
      {"a unit gone", [&] { units.DestroyUnit(gone.entity); }, 1, 1},
      {"a unit come",
       [&] {
         // A tenth of a unit from the searcher, so it joins both lists beside the man already
         // there.
         Mon("man", {view + 0.6f, 0, 0}, 2);
       },
       2, 2},
      {"the searcher changing sides", [&] { u.team = 2; }, 0, 0},
      {"another way of searching", [&] { units.targetSearch = TargetSearch::naive; }, 0, 0},
  };
  for (const auto& c : cases) {
    c.make();
    units.UpdateTargets(u);
    // The counter tells a new search from lists left standing, which the sizes alone cannot: the
    // last two cases both expect 0 and 0.
    EXPECT_EQ(units.targetSearches(), searches + 1) << c.change;
    EXPECT_EQ(u.viewTargets.size(), c.view) << c.change;
    EXPECT_EQ(u.atkTargets.size(), c.attack) << c.change;
    // Takes the new count as the base, so the repeated call has to leave it unchanged.
    searches = units.targetSearches();
    units.UpdateTargets(u);
    EXPECT_EQ(units.targetSearches(), searches) << c.change << ", asked again";
  }
}

}  // namespace
}  // namespace game::testing
