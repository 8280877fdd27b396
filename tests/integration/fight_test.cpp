// Whole fights in the running game, steered with the mouse as a player steers.

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "game/combat/bullet_component.h"
#include "game/interface/popup_component.h"
#include "game/units/item.h"
#include "live_game.h"

namespace live {
namespace {

using engine::Vec2;
using engine::Vec3;

// Far from the home location's packs, so that only the units a test places take part.
constexpr Vec3 kArena{300, 300, 0};
constexpr Vec2 kScreenMiddle{270, 480};

// Frames from one use of an item to the next: the cooldown counts down once a frame, after the
// use, until it is no longer positive.
int FramesPerUse(float cooldown) {
  int frames = 0;
  for (float t = cooldown; t > 0; t -= engine::Time::kFixedStep)
    ++frames;
  return frames;
}

class Fight : public LiveGame {};

TEST_F(Fight, HeroDraggedAtAStandingMonsterKillsItWithTheExpectedHitsAndIsPaid) {
  game::Unit* hero = Hero();
  ASSERT_NE(hero, nullptr) << "the hero's spawner makes him in the first frame";
  hero->go->transform.setPosition(kArena);
  game::Unit& mon = StandingMonster("man", kArena + Vec3{4, 0, 0});
  const ecs::Entity monEntity = mon.entity;
  const int perHit = std::max(1, hero->Dmg() - mon.Def());
  const int hitsNeeded = (mon.MaxHp() + perHit - 1) / perHit;
  const int period = FramesPerUse(hero->AtkSpd() / 100);
  const int loot = mon.GoldLoot();
  const int goldBefore = Gold();

  // Press in the middle of the screen and drag to the right: the hero walks right.
  MouseDown(kScreenMiddle);
  Step();
  MouseMove(kScreenMiddle + Vec2{60, 0});
  int hits = 0;
  int firstHitFrame = -1, deathFrame = -1;
  int lastHp = mon.curHp;
  for (int frame = 0; frame < 1200 && deathFrame < 0; ++frame) {
    Step();
    if (frame == 5) {
      EXPECT_GT(hero->body->velocity().x, 0.5f) << "the drag walks the hero right";
      EXPECT_GT(hero->viewDir.x, 0.0f);
    }
    if (!hero->atkTargets.empty()) MouseUp(kScreenMiddle + Vec2{60, 0});
    if (!monEntity.IsAlive()) {
      ++hits;
      deathFrame = frame;
      break;
    }
    if (mon.curHp < lastHp) {
      EXPECT_EQ(lastHp - mon.curHp, perHit);
      ++hits;
      if (firstHitFrame < 0) firstHitFrame = frame;
      lastHp = mon.curHp;
    }
  }
  ASSERT_GE(deathFrame, 0) << "the monster must die";
  EXPECT_EQ(hits, hitsNeeded);
  EXPECT_EQ(deathFrame - firstHitFrame, (hitsNeeded - 1) * period)
      << "one blow per cooldown of " << period << " frames";
  EXPECT_EQ(damage->kills, 1);
  EXPECT_EQ(Gold(), goldBefore + loot);
  EXPECT_GE(FilterOf<game::PopupComponent>().Count(), 1) << "the gold popup rises";
}

TEST_F(Fight, HeroWithABowShootsOncePerCooldownAndEveryBulletHitsOnArrival) {
  game::Unit* hero = Hero();
  ASSERT_NE(hero, nullptr);
  // Wear the first bow of the list.
  for (const ecs::Entity e : hero->inventory)
    if (e.Has<game::BowComponent>()) {
      hero->EquipItem(e.Get<game::ItemComponent>().value);
      break;
    }
  ASSERT_TRUE(hero->handItem.Has<game::BowComponent>());
  const game::Item& bow = hero->handItem.Get<game::ItemComponent>().value;
  hero->go->transform.setPosition(kArena);
  game::Unit& mon = StandingMonster("man", kArena + Vec3{2.5f, 0, 0});
  mon.status().AddStat(game::StatId::hp, 1000000);  // outlasts the test
  mon.SetMaxHp();
  const int period = FramesPerUse(hero->AtkSpd() / 100);

  // A use restarts the cooldown; a landing takes hit points.
  std::vector<int> shots, hits;
  float lastTimer = bow.atkSpdTimer;
  int lastHp = mon.curHp;
  for (int frame = 0; frame < 8 * period + 120; ++frame) {
    Step();
    if (bow.atkSpdTimer > lastTimer) shots.push_back(frame);
    if (mon.curHp < lastHp) hits.push_back(frame);
    lastTimer = bow.atkSpdTimer;
    lastHp = mon.curHp;
  }
  ASSERT_GE(shots.size(), 8u);
  for (size_t i = 1; i < shots.size(); ++i)
    EXPECT_EQ(shots[i] - shots[i - 1], period) << "shot " << i;
  // Every bullet lands once, after the same flight; those still flying have not landed yet.
  ASSERT_GE(hits.size(), shots.size() - 2);
  ASSERT_LE(hits.size(), shots.size());
  const int flight = hits[0] - shots[0];
  EXPECT_GT(flight, 1);
  for (size_t i = 0; i < hits.size(); ++i)
    EXPECT_EQ(hits[i] - shots[i], flight) << "bullet " << i;
  EXPECT_EQ(FilterOf<game::BulletComponent>().Count(),
            static_cast<int>(shots.size() - hits.size()));
  EXPECT_EQ(damage->kills, 0);
}

TEST_F(Fight, AHeroWhoStaysInAPackDiesAndComesBackAtHisSpawner) {
  game::Unit* hero = Hero();
  ASSERT_NE(hero, nullptr);
  const Vec3 spawn = hero->go->transform.position();
  // Weak, beside a monster that strikes whenever he is in its reach.
  hero->curHp = 1;
  const ecs::Entity first = hero->entity;
  game::Unit& mon = StandingMonster("man", kArena + Vec3{0.9f, 0, 0});  // within both reaches
  hero->go->transform.setPosition(kArena);
  int frame = 0;
  for (; frame < 600 && first.IsAlive(); ++frame) {
    mon.startAttack = !mon.atkTargets.empty();
    Step();
  }
  ASSERT_FALSE(first.IsAlive()) << "the hero must fall";
  EXPECT_EQ(damage->heroDeaths, 1);
  game::Unit* back = Hero();
  ASSERT_NE(back, nullptr) << "his spawner brings him back in the frame he falls";
  EXPECT_NEAR(back->go->transform.position().x, spawn.x, 1.0f);
  EXPECT_NEAR(back->go->transform.position().y, spawn.y, 1.0f);
  EXPECT_EQ(back->curHp, back->MaxHp());
}

}  // namespace
}  // namespace live
