/*
 * Lets the bot rules steer monsters and checks what they write: move and view direction, state,
 * walking point and rest timer. A leader attacks what is in reach, chases what is only in view,
 * and otherwise alternates between walking to a point around its spawner and resting. Minions
 * follow a walking leader, and attack, chase or stand by themselves while he rests. Step() runs
 * one frame and WishOf runs one for a single unit, while WishProbe objects have to be made before
 * a shared Step() to read several units from the same frame.
 */
#include "game/control/bot_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "controllers_fixture.h"

namespace game::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

class BotSystemTest : public ControllersFixture {
 protected:
  // Reach and sight of `u` against a unit like itself.
  float Reach(const Unit& u, const Unit& o) const {
    return u.GetRadius() + o.GetRadius() + static_cast<float>(u.AtkDst()) +
           UnitSystem::kAttackSlack;
  }
  static float View(const Unit& u) { return static_cast<float>(u.ViewDst()); }
  static Vec2 Towards(Vec3 from, Vec3 to) { return Vec2((to - from).normalized()); }
  // True only in the frame in which a rest is drawn: a step later, 5 has dropped to about 4.98 and
  // fails the whole-number test.
  static bool WholeRest(float t) { return t >= 3 && t <= 9 && t == std::floor(t); }
  // A unit of the other team that only stands there and outlasts any test.
  Unit& Target(Vec3 at) {
    Unit& u = Mon("man", at, 0, false);
    Tough(u);
    return u;
  }
};

TEST_F(BotSystemTest, ANewLeaderChoosesAPointInItsFirstFrameAndWalksInItsSecond) {
  Spawner& spawner = MakeSpawner(kArena, 5);
  Unit& leader = Mon("man", kArena);
  leader.spawner(spawner);

  const Vec2 first = WishOf(leader);
  ExpectNear(first, {0, 0}, "no move while choosing");
  ASSERT_TRUE(leader.walkingWorking);
  EXPECT_EQ(leader.state, "walking");
  const Vec3 point = leader.walkingPoint;
  // Together with the bounds below this leaves only the corners of the square. An offset of (4, 4)
  // passes, being about 5.66 away, but (4, 2) does not, at about 4.47. The upper bounds are
  // exclusive, the lower ones inclusive.
  EXPECT_GT(Vec3::Distance(point, kArena), spawner.radius) << "at least a radius away";
  EXPECT_GE(point.x, kArena.x - 5);
  EXPECT_LT(point.x, kArena.x + 5);
  EXPECT_GE(point.y, kArena.y - 5);
  EXPECT_LT(point.y, kArena.y + 5);

  const Vec2 second = WishOf(leader);
  ExpectNear(second, Towards(kArena, point), "walks straight at the point");
  ExpectNear(Vec2(leader.viewDir), Towards(kArena, point), "looks where it walks");
  EXPECT_EQ(leader.walkingPoint, point) << "the point holds during the walk";
}

TEST_F(BotSystemTest, ArrivalRestsWholeSecondsFromThreeToNineStandingThenChoosesAgain) {
  Spawner& spawner = MakeSpawner(kArena, 5);
  Unit& leader = Mon("man", kArena);
  leader.spawner(spawner);
  std::set<float> rests;
  for (int i = 0; i < 100; ++i) {
    BotOf(leader).idleTimer = 0;
    leader.walkingWorking = true;
    // Puts the leader 0.9 from its point, near enough to count as arrived. With the rest timer
    // also at 0, each Step() ends one walk and draws one rest.
    leader.walkingPoint = kArena + Vec3{0.9f, 0, 0};
    Step();
    ASSERT_FALSE(leader.walkingWorking);
    const float rest = BotOf(leader).idleTimer;
    ASSERT_TRUE(WholeRest(rest)) << rest;
    rests.insert(rest);
  }
  EXPECT_EQ(rests, (std::set<float>{3, 4, 5, 6, 7, 8, 9})) << "every whole second, 9 included";

  // A rest of 3 seconds: it stands facing 180 degrees, then picks its next point.
  BotOf(leader).idleTimer = 3;
  leader.body->setVelocity({0, 0});
  const int restFrames = static_cast<int>(std::ceil(3 / engine::Time::kFixedStep));
  int frames = 0;
  // The extra five frames only keep the loop from running forever if no point is ever chosen.
  while (!leader.walkingWorking && frames < restFrames + 5) {
    const Vec2 wish = WishOf(leader);
    ++frames;
    // The frame that picks the next point is counted but no longer a resting one, so it skips the
    // checks for standing.
    if (leader.walkingWorking) break;
    ExpectNear(wish, {0, 0}, "resting");
    EXPECT_EQ(leader.viewDir, Vec3{}) << "frame " << frames;
    // A view direction of zero is not to the right, so the figure shows its mirrored side.
    EXPECT_EQ(Yaw(leader), 180.0f);
  }
  EXPECT_TRUE(leader.walkingWorking);
  EXPECT_GE(frames, restFrames);
  EXPECT_LE(frames, restFrames + 2);
}

TEST_F(BotSystemTest, AUnitInReachIsAttackedInEveryFrameTheAttackAnimationDoesNotPlay) {
  Unit& leader = Mon("man", kArena);
  Target(kArena + Vec3{0.2f, 0, 0});
  // A cooldown shorter than the attack clip, so the weapon is ready again while the clip plays.
  Item& sword = ItemOf(leader.handItem);
  sword.so->status.AddStat(StatId::atk_spd, 5);
  ASSERT_LT(leader.AtkSpdConverted(), 0.3f);

  int uses = 0, heldBack = 0;
  for (int frame = 0; frame < 90; ++frame) {
    // Both conditions are read before the step, because the step itself may start the clip and the
    // cooldown.
    const bool playing = AttackPlays(leader);
    const bool ready = sword.AtkSpdReady();
    const float before = sword.atkSpdTimer;
    Step();
    // Left alone, the timer only falls within a frame, so a higher value afterwards means the
    // weapon was used.
    const bool used = sword.atkSpdTimer > before;
    EXPECT_EQ(used, ready && !playing) << "frame " << frame;
    uses += used ? 1 : 0;
    heldBack += ready && playing ? 1 : 0;
  }
  EXPECT_GE(uses, 3);
  EXPECT_GT(heldBack, 0) << "the case of a ready weapon during the clip came up";
  EXPECT_EQ(leader.state, "attack target");
}

TEST_F(BotSystemTest, AUnitOnlyInViewIsWalkedStraightAt) {
  Unit& leader = Mon("man", kArena);
  // Placed at the leader's position first, because reach depends on both units' radii and so the
  // final distance can only be worked out once the target exists.
  Unit& seen = Target(kArena);
  const float reach = Reach(leader, seen), view = View(leader);
  ASSERT_LT(reach, view);
  // The vector has length 1, so scaling it by the mean of reach and view puts the target exactly
  // midway between the two limits.
  const Vec3 dir{0.6f, -0.8f, 0};
  seen.go->transform.setPosition(kArena + dir * ((reach + view) / 2));
  const Vec2 wish = WishOf(leader);
  ExpectNear(wish, Vec2(dir), "straight at it");
  ExpectNear(Vec2(leader.viewDir), Vec2(dir), "looking at it");
  EXPECT_EQ(leader.state, "view target");
  EXPECT_FALSE(leader.walkingWorking) << "a chase is no walk";
}

TEST_F(BotSystemTest, MinionsFollowAMovingLeaderAndOneBeyondTheLeashIsPutAtHisPosition) {
  Unit& leader = Mon("man", kArena);
  leader.walkingWorking = true;
  leader.walkingPoint = kArena + Vec3{50, 0, 0};  // he walks right this frame
  Unit& below = Minion(leader, kArena + Vec3{0, -2, 0});
  Unit& far = Minion(leader, kArena + Vec3{-10.5f, 0, 0});

  // Both probes exist before the single Step(), so the two wishes come from the same frame and the
  // same position of the leader.
  const WishProbe belowWish(below), farWish(far);
  Step();
  EXPECT_EQ(below.state, "follow leader");
  // Straight at the leader, turned counter-clockwise by the angle to his heading (90 degrees)
  // over a divisor of 100 to 299.
  const Vec2 w = belowWish.Wish();
  EXPECT_NEAR(w.magnitude(), 1, 1e-3f) << "at its own full speed";
  // Measures the turn counter-clockwise from straight up, which is the way from this minion to its
  // leader. The bounds come to about 0.30 and 0.90 degrees.
  const float turn = std::atan2(-w.x, w.y) / engine::kDeg2Rad;
  EXPECT_GE(turn, 90.0f / 299 - 1e-3f);
  EXPECT_LE(turn, 90.0f / 100 + 1e-3f);

  // This minion stands directly behind the leader, so the way to him and his heading are the same;
  // the angle is 0 and no turn is added.
  ExpectNear(farWish.Wish(), {1, 0}, "heads for the leader");
  EXPECT_EQ(At(far), At(leader)) << "beyond the leash: put at his position";
  EXPECT_EQ(At(below), kArena + Vec3(0, -2, 0)) << "within the leash it stays";
}

TEST_F(BotSystemTest, AMinionOnItsLeadersPositionGetsNoNewWish) {
  Unit& leader = Mon("man", kArena);
  leader.walkingWorking = true;
  leader.walkingPoint = kArena + Vec3{50, 0, 0};
  // At distance 0 there is no direction to the leader, so neither a move nor a new view direction
  // can be derived from it.
  Unit& on = Minion(leader, kArena);
  on.viewDir = {0, 1, 0};
  const Vec2 wish = WishOf(on);
  ExpectNear(wish, {0, 0}, "stands");
  EXPECT_EQ(on.viewDir, Vec3(0, 1, 0)) << "the view direction stays";
  EXPECT_EQ(At(on), kArena);
}

TEST_F(BotSystemTest, AStandingLeadersMinionsAttackChaseOrStand) {
  Unit& leader = Mon("man", kArena);
  BotOf(leader).idleTimer = 5;  // resting
  // Eight units away, the enemy is out of sight for both the leader and the idle minion. If the
  // leader saw it, he would fight instead of resting and the minions would not be left to
  // themselves.
  const Vec3 enemyAt = kArena + Vec3{8, 0, 0};
  Unit& enemy = Target(enemyAt);
  Unit& striker = Minion(leader, enemyAt + Vec3{0, 0.2f, 0});
  const float mid = (Reach(striker, enemy) + View(striker)) / 2;
  // Put straight below the enemy, so the expected wish is simply up, at a distance midway between
  // reach and sight.
  Unit& chaser = Minion(leader, enemyAt + Vec3{0, -mid, 0});
  Unit& idle = Minion(leader, kArena + Vec3{0, -2, 0});
  ASSERT_GT(Vec3::Distance(At(leader), enemyAt), View(leader)) << "the leader sees nothing";
  ASSERT_GT(Vec3::Distance(At(idle), enemyAt), View(idle));

  Item& sword = ItemOf(striker.handItem);
  ASSERT_TRUE(sword.AtkSpdReady());
  const WishProbe chaserWish(chaser), idleWish(idle);
  Step();
  EXPECT_EQ(striker.state, "attack target");
  EXPECT_GT(sword.atkSpdTimer, 0.0f) << "the striker used its weapon";
  EXPECT_EQ(chaser.state, "view target");
  ExpectNear(chaserWish.Wish(), {0, 1}, "the chaser walks straight at the enemy");
  EXPECT_EQ(idle.state, "");
  ExpectNear(idleWish.Wish(), {0, 0}, "the third stands");
}

// A leader without a place to walk to rests and tries again after the rest, instead of failing
// on an empty pick.
struct NowhereCase {
  const char* name;
  bool spawner;
  float radius;
  Vec3 offset;  // of the leader from the spawner
};

TEST_F(BotSystemTest, ALeaderWithNowhereToWalkRestsAndTriesAgain) {
  const NowhereCase cases[] = {
      {"no spawner", false, 0, {}},
      {"an empty grid", true, 0, {}},
      {"no grid point beyond the radius", true, 0.4f, {-0.4f, -0.4f, 0}},
  };
  for (const NowhereCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The address difference is the index of the case, so the cases lie 0, 40 and 80 up from the
    // arena and units left from one do not meet those of the next. It needs `c` to be a reference
    // into the array.
    const Vec3 at = kArena + Vec3{0, 40, 0} * static_cast<float>(&c - cases);
    Unit& leader = Mon("man", at + c.offset);
    Spawner* spawner = c.spawner ? &MakeSpawner(at, c.radius) : nullptr;
    if (spawner) leader.spawner(*spawner);
    ASSERT_NO_THROW(Step());
    EXPECT_FALSE(leader.walkingWorking);
    const float rest = BotOf(leader).idleTimer;
    EXPECT_TRUE(WholeRest(rest)) << rest;
    const int restFrames = static_cast<int>(std::ceil(rest / engine::Time::kFixedStep));
    // Stops as soon as the rest has run out, so that the next Step() is the one that tries again.
    // The two spare frames allow for rounding in the countdown.
    for (int i = 0; i < restFrames + 2 && BotOf(leader).idleTimer > 0; ++i)
      Step();
    ASSERT_LE(BotOf(leader).idleTimer, 0.0f);
    ASSERT_NO_THROW(Step());
    EXPECT_TRUE(WholeRest(BotOf(leader).idleTimer)) << "a new rest after trying again";
    EXPECT_FALSE(leader.walkingWorking);

    // Given room, the next try finds a point.
    if (!spawner) spawner = &MakeSpawner(at, 5);
    // The first case has just been given a spawner; in the other two the existing one grows to 5.
    // The leader is handed it again after the change, and clearing the timer lets the next Step()
    // choose at once.
    spawner->radius = 5;
    leader.spawner(*spawner);
    BotOf(leader).idleTimer = 0;
    Step();
    EXPECT_TRUE(leader.walkingWorking);
  }
}

}  // namespace
}  // namespace game::testing
