/*
 * Runs the real damage system through whole frames and checks what a hit costs, what it shows and
 * what a death sets off. A test places units with the fixture, queues requests through Hit,
 * CreateDamage or a hand-made bullet, calls Frame, and then reads health, gold, counters, flashes
 * and popups. A request waits for the next frame, so several made before one Frame are settled
 * together in it. A death takes the unit's entity away, so whatever is needed afterwards, such as
 * the entity handle, the loot or the pack, is copied before the frame runs.
 */
#include "game/combat/damage_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "game/combat/corpse_maker.h"
#include "game/figure/blink_fx.h"
#include "game/interface/popup.h"
#include "game/interface/scene_refs.h"
#include "game/interface/wallet_item_ui.h"
#include "game/interface/wallet_ui.h"
#include "game/scene/game_scene.h"

namespace game::testing {
namespace {

using engine::Vec3;

// Stands in for the corpse maker and notes whom it was called for, so a test can see that a corpse
// was wanted without one being built. It copies the name, because the unit itself may be gone by
// the time the list is read.
class CorpseRecorder final : public CorpseMaker {
 public:
  virtual ~CorpseRecorder() = default;
  void CreateCorpse(Unit& unit) override { made.push_back(unit.so->name); }
  std::vector<std::string> made;
};

// Adds to the combat fixture what these tests watch besides health: the HUD counter, built just by
// a test that needs it, and the flash effects on a struck unit.
class DamageSystemTest : public CombatFixture {
 protected:
  // The HUD's counter bar with its "enemy" counter; it writes "play" when it is poked.
  void AddEnemyCounter() {
    // The child with its item behaviour is complete before the bar gets its own behaviour. The bar
    // is then entered in the scene references, where game code can reach it.
    engine::GameObject& bar = scene.CreateObject("wallet");
    bar.AddChild("enemy").AddBehaviour<WalletItemUI>();
    RefsOf(*startup).WalletUi = bar.AddBehaviour<WalletUI>();
  }
  // Counts the effects instead of asking whether one is there, so two flashes stacked on one unit
  // would show up as 2.
  static int Flashes(const Unit& u) {
    return static_cast<int>(u.go->GetBehaviours<BlinkFX>().size());
  }
};

// Sets the unit's own defence line so that its total, items included, is `def`.
void SetDef(Unit& u, int def) {
  // With the zero entered, Def() reads what the unit has without this helper's share, and the
  // second call makes up the difference: if it reads 2 and 12 is wanted, 10 is entered.
  u.status().AddStat(StatId::def, 0);
  const int fromItems = u.Def();
  u.status().AddStat(StatId::def, static_cast<float>(def - fromItems));
  // A failed ASSERT leaves just this helper, not the test that called it, so the caller would go
  // on with the wrong defence and the failure would still be reported.
  ASSERT_EQ(u.Def(), def);
}

// The loss is damage less defence with a floor of 1. So 10 against 3 costs 7, while 10 against 10
// or 12 would come to 0 or -2 and costs 1, as does a hit of 0.
TEST_F(DamageSystemTest, DefenceTakesItsShareButEveryHitCostsAtLeastOne) {
  const Unit& attacker = Mon("man", kArena + Vec3{20, 0, 0}, 2);
  const struct {
    int damage, def, lost;
  } cases[] = {{10, 12, 1}, {10, 3, 7}, {10, 10, 1}, {10, 0, 10}, {0, 0, 1}};
  for (const auto& c : cases) {
    Unit& u = Mon("man", kArena);
    SetDef(u, c.def);
    const int before = u.curHp;
    ClearSounds();
    Hit(attacker, u, c.damage);
    Frame();
    EXPECT_EQ(before - u.curHp, c.lost) << c.damage << " against defence " << c.def;
    EXPECT_EQ(Played("monster-1"), 1);
    EXPECT_EQ(Flashes(u), 1);
    EXPECT_GT(u.hpTimer, 0.0f) << "the bar shows";
    EXPECT_EQ(Requests(), 0);
    // The next case puts its unit on the same spot, so this one has to go first.
    units.DestroyUnit(u.entity);
  }
}

TEST_F(DamageSystemTest, RequestsThatCannotLandAreDroppedWithoutATrace) {
  const struct {
    const char* name;
    std::function<void(Unit& attacker, Unit& defender, ecs::World&)> make;
  } cases[] = {
      {"revive protection",
       [](Unit& a, Unit& d, ecs::World& w) {
         d.so->reviveDefenseTimer = 5;
         CreateDamage(w, a.entity, d.entity, 50);
       }},
      {"already dead",
       [](Unit& a, Unit& d, ecs::World& w) {
         // Health is written directly, so no death is handled: the unit stands at 0 while its
         // entity still lives, as the check on IsAlive below expects.
         d.curHp = 0;
         CreateDamage(w, a.entity, d.entity, 50);
       }},
      {"null attacker",
       [](Unit&, Unit& d, ecs::World& w) { CreateDamage(w, ecs::Entity::Null(), d.entity, 50); }},
      {"null defender",
       [](Unit& a, Unit&, ecs::World& w) { CreateDamage(w, a.entity, ecs::Entity::Null(), 50); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Unit& hero = Hero();
    hero.so->reviveDefenseTimer = 0;  // the hero's definition outlives him
    Unit& mon = Mon("man", kArena + Vec3{20, 0, 0});
    c.make(mon, hero, *startup->world);
    // Read after the case has run, because "already dead" changes curHp itself; there the expected
    // value is 0, not full health.
    const int before = hero.curHp;
    ClearSounds();
    Frame();
    EXPECT_EQ(hero.curHp, before);
    EXPECT_EQ(Played("monster-1"), 0);
    EXPECT_EQ(Flashes(hero), 0);
    EXPECT_EQ(Requests(), 0) << "the request goes all the same";
    EXPECT_TRUE(hero.entity.IsAlive());
    units.DestroyUnit(hero.entity);
    units.DestroyUnit(mon.entity);
  }
}

TEST_F(DamageSystemTest, ANewHitReplacesARunningFlash) {
  const Unit& attacker = Mon("man", kArena + Vec3{20, 0, 0}, 2);
  Unit& u = Mon("man", kArena);
  Hit(attacker, u, 1);
  Frame();
  ASSERT_EQ(Flashes(u), 1);
  // The Ref does not keep the effect alive. It turns false once its target is destroyed, which
  // tells a replaced flash from one that was merely restarted.
  const engine::Ref<BlinkFX> first = u.go->GetBehaviour<BlinkFX>();
  Hit(attacker, u, 1);
  Frame();
  EXPECT_EQ(Flashes(u), 1);
  EXPECT_FALSE(first) << "the first flash is gone";
}

TEST_F(DamageSystemTest, TwoBlowsOnADyingUnitPayOnce) {
  AddEnemyCounter();
  Unit& hero = Hero();
  Unit& mon = Mon("man", kArena + Vec3{20, 0, 0});
  // `mon` refers into the entity's component, so after the killing frame the death is checked
  // through this copied handle.
  const ecs::Entity monEntity = mon.entity;
  const int loot = mon.GoldLoot();
  const int gold = Gold(hero);
  const int kills = (*factory->germons->Find("man"))->kills();
  // Has to exist before the frame, since the counter's "play" is found among the debug messages
  // captured while it runs.
  engine::log::Capture log;
  Hit(hero, mon, 1000);
  Hit(hero, mon, 1000);
  Frame();
  EXPECT_FALSE(monEntity.IsAlive()) << "gone in the frame of its death";
  EXPECT_EQ(Gold(hero), gold + loot);
  EXPECT_EQ((*factory->germons->Find("man"))->kills(), kills + 1);
  EXPECT_EQ(damage.kills, 1);
  EXPECT_EQ(Played("monster-1"), 1) << "the second blow does not land";
  EXPECT_EQ(Popups(), 1);
  const auto counted = log.Texts(engine::log::Level::kDebug);
  EXPECT_EQ(std::count(counted.begin(), counted.end(), "play"), 1) << "the enemy counter";
}

// Who gets paid for a kill: the hero for his own and his followers' kills, nobody otherwise.
TEST_F(DamageSystemTest, OnlyTheHerosSideEarnsGoldAndAPopup) {
  enum class By { kHeroBullet, kHerosMinion, kItself, kOtherMob };
  const struct {
    const char* name;
    By by;
    bool paid;
  } cases[] = {
      {"the hero's bullet", By::kHeroBullet, true},
      {"a minion of the hero", By::kHerosMinion, true},
      {"itself, as a spawner's reset does", By::kItself, false},
      {"another monster", By::kOtherMob, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Unit& hero = Hero();
    Unit& mon = Mon("man", kArena + Vec3{20, 0, 0});
    const ecs::Entity monEntity = mon.entity;
    const Vec3 at = mon.go->transform.position();
    const int loot = mon.GoldLoot();
    const int gold = Gold(hero);
    const int kills = damage.kills;
    switch (c.by) {
      case By::kHeroBullet: {
        BulletComponent& b = startup->world->NewEntity().Get<BulletComponent>();
        engine::GameObject& dart = scene.CreateObject("bullet");
        // Put almost on the body's centre, so the bullet strikes within the single frame run below
        // and needs no flight.
        dart.transform.setPosition(mon.BodyCenter() + Vec3{0.05f, 0, 0});
        b.go = dart;
        b.dmg = 1000;
        b.shooterEntity = hero.entity;
        b.enemyEntity = mon.entity;
        break;
      }
      case By::kHerosMinion:
        // The minion is the attacker named in the request, yet the pay is expected in the wallet
        // of the hero who leads it.
        Hit(factory->CreateMinion("slime", hero, 1), mon, 1000);
        break;
      case By::kItself:
        Hit(mon, mon, 1000);
        break;
      case By::kOtherMob:
        Hit(Mon("man", kArena + Vec3{30, 0, 0}, 2), mon, 1000);
        break;
    }
    Frame();
    ASSERT_FALSE(monEntity.IsAlive());
    EXPECT_EQ(Gold(hero), c.paid ? gold + loot : gold);
    EXPECT_EQ(damage.kills, c.paid ? kills + 1 : kills);
    // Fatal on purpose: the paid branch reads the popup at index 0 and needs it to exist.
    ASSERT_EQ(Popups(), c.paid ? 1 : 0);
    if (c.paid) {
      const Popup& popup = *FilterOf<PopupComponent>().Get1(0).value;
      EXPECT_EQ(popup.text->text, std::string("+").append(std::to_string(loot)));
      EXPECT_EQ(popup.icon->sprite, RefsOf(*startup).gold);
      // Asked for one unit above the body; the popup lifts itself one more.
      EXPECT_EQ(popup.transform().position(), (Vec3{at.x, at.y + 2, 0}));
      EXPECT_FLOAT_EQ(popup.timer, 3);
    }
    // DestroyPlayer removes the followers but keeps the hero, so he is destroyed separately.
    // Otherwise he and his minion would still be there in the next case.
    units.DestroyPlayer();
    units.DestroyUnit(hero.entity);
    // Popups run out by themselves. Waiting for that lets the next case count from 0, and the
    // limit of 200 frames keeps a popup that stays from hanging the test.
    for (int i = 0; i < 200 && Popups() > 0; ++i)
      Frame();
  }
}

TEST_F(DamageSystemTest, ADeadLeaderHandsItsPackToItsFirstMinion) {
  Unit& leader = Mon("man", kArena);
  for (int i = 0; i < 3; ++i)
    factory->CreateMinion("slime", leader, 1);
  // Taken while the leader lives, since the list is asked for by leader. Its order also decides
  // the heir: pack[0] is expected to take over.
  const UnitList pack = units.GetAllMinions(leader);
  ASSERT_EQ(pack.size(), 3u);
  Hit(Mon("man", kArena + Vec3{20, 0, 0}, 2), leader, 1000);
  Frame();
  Unit& next = *pack[0];
  EXPECT_TRUE(next.IsLeader());
  EXPECT_EQ(next.body->mass(), Unit::kLeaderMass);
  EXPECT_EQ(units.GetAllMinions(next), (UnitList{pack[1], pack[2]}));
  for (const Unit* member : pack)
    EXPECT_EQ(member->team, 1) << "the pack keeps its team";
  EXPECT_EQ(pack[1]->body->mass(), 1.0f);
}

TEST_F(DamageSystemTest, AMinionSlainInTheSameFrameIsNeverPromoted) {
  Unit& leader = Mon("man", kArena);
  for (int i = 0; i < 3; ++i)
    factory->CreateMinion("slime", leader, 1);
  const UnitList pack = units.GetAllMinions(leader);
  const Unit& attacker = Mon("man", kArena + Vec3{20, 0, 0}, 2);
  // The first minion falls before its leader, in one frame.
  Hit(attacker, *pack[0], 1000);
  Hit(attacker, leader, 1000);
  Frame();
  Unit& next = *pack[1];
  EXPECT_TRUE(next.IsLeader());
  EXPECT_EQ(units.GetAllMinions(next), (UnitList{pack[2]})) << "the living follow";
  // More frames are run so that anything the two deaths set off later would still show on the new
  // leader.
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_TRUE(next.entity.IsAlive());
}

TEST_F(DamageSystemTest, TheHerosDeathTakesAllHisFollowersInTheSameFrame) {
  Unit& hero = Hero();
  const ecs::Entity heroEntity = hero.entity;
  (*factory->germons->Find("bee"))->equipped(true);
  (*factory->germons->Find("slime"))->equipped(true);
  for (int i = 0; i < 3; ++i)
    factory->CreateMinion("man", hero, 1);
  Frame();  // the companions are summoned
  // Three minions and the two equipped companions make 5. Their handles are kept because the units
  // are gone after the blow.
  std::vector<ecs::Entity> followers;
  for (const Unit* f : units.GetAllMinions(hero))
    followers.push_back(f->entity);
  ASSERT_EQ(followers.size(), 5u);
  ASSERT_TRUE(RefsOf(*startup).camera->enabled);
  CorpseRecorder corpses;
  // The recorder is handed over by address, so it has to outlive the frames run below.
  damage.corpseSystem = &corpses;
  Unit& killer = Mon("man", kArena + Vec3{20, 0, 0});
  Hit(killer, hero, 1000000);
  Frame();
  EXPECT_FALSE(heroEntity.IsAlive());
  for (const ecs::Entity f : followers)
    EXPECT_FALSE(f.IsAlive());
  EXPECT_TRUE(killer.entity.IsAlive());
  EXPECT_FALSE(RefsOf(*startup).camera->enabled) << "the view stays where he fell";
  // ...for his death clip and a moment after, even once a new hero is given to it.
  EXPECT_GT(RefsOf(*startup).camera->hold, 0.5f);
  const float hold = RefsOf(*startup).camera->hold;
  const engine::Vec3 fellAt = RefsOf(*startup).camera->transform().position();
  RefsOf(*startup).camera->enabled = true;
  // The killer stands 20 units from where the hero fell, so a camera that ignored its hold would
  // visibly move towards him in the next frame.
  RefsOf(*startup).camera->Follow = killer.go;
  Frame();
  EXPECT_EQ(RefsOf(*startup).camera->transform().position(), fellAt);
  EXPECT_LT(RefsOf(*startup).camera->hold, hold);
  EXPECT_TRUE(corpses.made.empty());
  EXPECT_EQ(damage.heroDeaths, 1);
  EXPECT_EQ(damage.kills, 0);
}

TEST_F(DamageSystemTest, OnlyMarkedMonstersLeaveACorpse) {
  CorpseRecorder corpses;
  damage.corpseSystem = &corpses;
  Unit& hero = Hero();
  const struct {
    const char* name;
    int team;
    bool marked;
    bool corpse;
  } cases[] = {
      {"a marked monster", 1, true, true},
      {"an unmarked monster", 1, false, false},
      {"a marked unit of the hero's team", 0, true, false},
  };
  for (const auto& c : cases) {
    corpses.made.clear();
    Unit& u = Mon("slime", kArena + Vec3{20, 0, 0}, c.team);
    // Set in both directions, so no case depends on what the mark is when a unit is made.
    u.canCorpse(c.marked);
    Hit(hero, u, 1000);
    Frame();
    EXPECT_EQ(corpses.made,
              c.corpse ? std::vector<std::string>{"slime"} : std::vector<std::string>{})
        << c.name;
  }
}

}  // namespace
}  // namespace game::testing
