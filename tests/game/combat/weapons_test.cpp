/*
 * Measures sword and bow use frame by frame: cooldowns, who is hit, when bullets land and what
 * becomes of them when the shooter or target dies. A wish in startAttack turns into a use of the
 * hand item inside Frame(), and the sword or bow takes it once its cooldown has run out. The tests
 * detect events by their clips: Hit_1 for a swing, laser for a shot, monster-1 for a hit that
 * lands. Played sounds add up, so ClearSounds() has to come before any frame that is counted by
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"
#include "game/combat/bow_system.h"
#include "game/combat/sword_system.h"

namespace game::testing {
namespace {

using engine::Vec3;

constexpr float kDt = engine::Time::kFixedStep;

// Frames from one use of an item to the next: the cooldown starts at the use and loses one frame
// time at the end of every frame, the frame of the use included; the item is ready again once it
// is at 0 or below.
int FramesPerUse(float cooldown) {
  int frames = 0;
  // Subtracts step by step, as the timer does, instead of dividing, so that rounding falls the
  // same way. A cooldown of 0.5 gives 30 frames; one of 0 or below gives 0.
  for (float t = cooldown; t > 0; t -= kDt)
    ++frames;
  return frames;
}

class WeaponsTest : public CombatFixture {
 protected:
  // A bullet in flight from `shooter` at `target`, starting `gap` to the right of its centre.
  ecs::Entity Bullet(const Unit& shooter, const Unit& target, float gap, int dmg = 10) {
    // Built without a bow, so no cooldown, shot sound or equipment plays a part and the damage is
    // the number passed in.
    const ecs::Entity e = startup->world->NewEntity();
    BulletComponent& b = e.Get<BulletComponent>();
    engine::GameObject& dart = scene.CreateObject("bullet");
    dart.transform.setPosition(target.BodyCenter() + Vec3{gap, 0, 0});
    b.go = dart;
    b.dmg = dmg;
    b.shooterEntity = shooter.entity;
    b.enemyEntity = target.entity;
    return e;
  }
  // FAIL() needs a function that returns void, and it leaves only this function: the test is
  // marked failed, but the caller runs on unless it checks.
  static void EquipBow(Unit& u) {
    for (const ecs::Entity e : u.inventory)
      if (e.Has<BowComponent>()) return u.EquipItem(ItemOf(e));
    FAIL() << "no bow in the inventory";
  }
};

TEST_F(WeaponsTest, AnItemStillCoolingDownIgnoresTheWish) {
  Unit& u = Mon("man", kArena);
  const float cooldown = u.AtkSpd() / 100;
  ASSERT_GT(cooldown, 0.3f);
  const struct {
    float timer;
    bool used;
  } cases[] = {{0.3f, false}, {kDt / 2, false}, {0, true}, {-0.2f, true}};
  // A use starts from the full cooldown, so the -0.2 of an overdue timer is not carried over. A
  // refused wish leaves the timer running: kDt / 2 ends the frame at -kDt / 2, and the item would
  // be ready in the next one.
  for (const auto& c : cases) {
    Item& sword = ItemOf(u.handItem);
    sword.atkSpdTimer = c.timer;
    ClearSounds();
    u.startAttack = true;
    Frame();
    EXPECT_EQ(Played("Hit_1"), c.used ? 1 : 0) << "timer " << c.timer;
    // The timer loses the frame's time at the end of the frame, the use included.
    const float expected = c.used ? cooldown - kDt : c.timer > 0 ? c.timer - kDt : c.timer;
    EXPECT_FLOAT_EQ(sword.atkSpdTimer, expected) << "timer " << c.timer;
  }
}

TEST_F(WeaponsTest, ASwordHitsOnlyItsFirstTargetInTheFrameOfTheUse) {
  Unit& u = Mon("man", kArena);
  Unit& a = Mon("man", kArena + Vec3{0.3f, 0, 0}, 2);
  Unit& b = Mon("man", kArena + Vec3{-0.3f, 0, 0}, 2);
  u.startAttack = true;
  Frame();
  ASSERT_EQ(u.atkTargets.size(), 2u);
  // Both foes stand 0.3 away, so the test does not assume which one is struck; it takes whichever
  // the target list puts first.
  const Unit& first = *u.atkTargets[0];
  const Unit& second = *u.atkTargets[1];
  // Damage is attack minus defence, but at least 1, so a well-armoured unit still loses health.
  EXPECT_EQ(first.curHp, first.MaxHp() - std::max(1, u.Dmg() - first.Def()));
  EXPECT_EQ(second.curHp, second.MaxHp());
  EXPECT_EQ(Played("Hit_1"), 1);
  EXPECT_FALSE(u.handItem.Has<UseRequest>()) << "the use is consumed";
  static_cast<void>(a);
  static_cast<void>(b);
}

TEST_F(WeaponsTest, AHandItemThatIsNoWeaponKeepsItsUse) {
  Unit& u = Mon("man", kArena);
  Unit& target = Mon("man", kArena + Vec3{0.3f, 0, 0}, 2);
  const ecs::Entity armour = factory->CreateItemCopy("slime", 0);
  u.inventory.push_back(armour);
  u.handItem = armour;
  u.startAttack = true;
  Frame();
  // The wish puts a request on whatever the hand holds. The sword and bow take it only from their
  // own items, so on armour it outlasts the frame.
  EXPECT_TRUE(armour.Has<UseRequest>());
  EXPECT_EQ(target.curHp, target.MaxHp());
  EXPECT_EQ(Played("Hit_1") + Played("laser"), 0);
  EXPECT_EQ(Bullets(), 0);
}

TEST_F(WeaponsTest, ASwordKillsAStandingMonsterInTheExpectedHitsAndFrames) {
  Unit& hero = Hero();
  ASSERT_TRUE(hero.handItem.Has<SwordComponent>());
  Unit& mon = Mon("man", kArena + Vec3{0.8f, 0, 0});
  // The entity is kept because `mon` must not be read once the unit has died; the loop asks the
  // entity instead.
  const ecs::Entity monEntity = mon.entity;
  const int perHit = std::max(1, hero.Dmg() - mon.Def());
  // Division rounded up: 25 health at 10 a hit gives (25 + 9) / 10 = 3 hits, the last one needing
  // only 5.
  const int hits = (mon.MaxHp() + perHit - 1) / perHit;
  const int gap = FramesPerUse(hero.AtkSpd() / 100);
  const int gold = Gold(hero);
  // Health, defence and loot are all read before the fight, while the monster still exists.
  const int loot = mon.GoldLoot();
  std::vector<int> struck;
  for (int frame = 0; monEntity.IsAlive() && frame < 1000; ++frame) {
    hero.startAttack = true;
    ClearSounds();
    Frame();
    if (Played("Hit_1") > 0) struck.push_back(frame);
  }
  ASSERT_EQ(static_cast<int>(struck.size()), hits) << hits << " hits of " << perHit;
  // The last blow kills in the frame it lands.
  EXPECT_EQ(struck.back() - struck.front(), (hits - 1) * gap) << gap << " frames apart";
  EXPECT_EQ(Gold(hero), gold + loot);
}

TEST_F(WeaponsTest, ABowFiresOncePerCooldownAndEachBulletHitsOnceOnArrival) {
  Unit& hero = Hero();
  EquipBow(hero);
  const float cooldown = hero.AtkSpd() / 100;
  ASSERT_FLOAT_EQ(cooldown, 0.5f);
  const int gap = FramesPerUse(cooldown);
  EXPECT_EQ(gap, 30);
  Unit& mon = Mon("man", kArena + Vec3{1.5f, 0, 0});
  Tough(mon);
  const int perHit = std::max(1, hero.Dmg() - mon.Def());
  constexpr int kFrames = 150;
  std::vector<int> shots, hits;
  for (int frame = 0; frame < kFrames; ++frame) {
    // The wish is renewed in every frame, so only the cooldown limits how often the bow fires.
    hero.startAttack = true;
    ClearSounds();
    Frame();
    ASSERT_LE(Played("laser"), 1);
    ASSERT_LE(Played("monster-1"), 1);
    if (Played("laser") > 0) shots.push_back(frame);
    if (Played("monster-1") > 0) hits.push_back(frame);
  }
  ASSERT_GE(shots.size(), 4u);
  for (size_t i = 1; i < shots.size(); ++i)
    EXPECT_EQ(shots[i] - shots[i - 1], gap);
  // Every bullet takes the same flight to a target that stands, and hits once.
  ASSERT_FALSE(hits.empty());
  const int flight = hits[0] - shots[0];
  EXPECT_GT(flight, 0);
  // A shot counts as arrived if its frame plus the flight is below 150. Say shots fall in frames
  // 0, 30, 60, 90 and 120 with a flight of 40: the last would land in frame 160, so four have
  // arrived and one is still flying.
  size_t arrived = 0;
  for (const int shot : shots)
    if (shot + flight < kFrames) ++arrived;
  ASSERT_EQ(hits.size(), arrived);
  for (size_t i = 0; i < hits.size(); ++i)
    EXPECT_EQ(hits[i] - shots[i], flight);
  EXPECT_EQ(Bullets(), static_cast<int>(shots.size() - arrived)) << "the rest are in flight";
  EXPECT_EQ(mon.MaxHp() - mon.curHp, static_cast<int>(arrived) * perHit);
}

TEST_F(WeaponsTest, ABulletHitsInTheFrameAfterItComesWithinReach) {
  const Unit& shooter = Mon("man", kArena + Vec3{-20, 0, 0}, 2);
  const struct {
    float gap;
    int frame;
  } cases[] = {{0.05f, 1}, {0.09f, 1}, {0.12f, 2}, {0.16f, 3}};
  for (const auto& c : cases) {
    Unit& target = Mon("man", kArena);
    const ecs::Entity bullet = Bullet(shooter, target, c.gap);
    // The raw pointer is read only after frame 1 of the cases that need more frames, while the
    // dart still exists.
    const engine::GameObject* dart = bullet.Get<BulletComponent>().go.Get();
    int frame = 0;
    while (target.curHp == target.MaxHp() && frame < 10) {
      Frame();
      ++frame;
      if (frame == 1 && c.frame > 1) {
        EXPECT_NEAR(Vec3::Distance(dart->transform.position(), target.BodyCenter()),
                    c.gap - BowSystem::BULLET_SPEED, 1e-4f)
            << "gap " << c.gap;
      }
    }
    EXPECT_EQ(frame, c.frame) << "gap " << c.gap;
    EXPECT_FALSE(bullet.IsAlive());
    // Clears the spot, so that the next case starts with a fresh target at full health.
    units.DestroyUnit(target.entity);
  }
}

TEST_F(WeaponsTest, ABulletWhoseShooterOrTargetIsGoneIsDroppedWithoutAHit) {
  const struct {
    const char* name;
    bool targetDies;
  } cases[] = {{"the target dies", true}, {"the shooter dies", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Unit& shooter = Mon("man", kArena + Vec3{-20, 0, 0}, 2);
    Unit& target = Mon("man", kArena);
    const Unit& other = Mon("man", kArena + Vec3{20, 0, 0}, 3);
    const ecs::Entity bullet = Bullet(shooter, target, 5);
    // A Ref turns empty when its object is destroyed, so it can be tested after the bullet is
    // gone, which a raw pointer could not.
    const engine::Ref<engine::GameObject> dart = bullet.Get<BulletComponent>().go;
    Hit(other, c.targetDies ? target : shooter, 1000);
    ClearSounds();
    Frame();  // the bullet flies on; the unit dies after it
    ASSERT_TRUE(bullet.IsAlive());
    // This sound belongs to the killing hit, not to the bullet, which started 5 away. The count
    // must therefore still be 1 after the next frame.
    EXPECT_EQ(Played("monster-1"), 1);
    Frame();
    EXPECT_FALSE(bullet.IsAlive());
    EXPECT_FALSE(dart) << "its dart went with it";
    EXPECT_EQ(Played("monster-1"), 1) << "no second hit";
    EXPECT_EQ(Requests(), 0);
    units.DestroyUnit(shooter.entity);
    units.DestroyUnit(target.entity);
  }
}

}  // namespace
}  // namespace game::testing
