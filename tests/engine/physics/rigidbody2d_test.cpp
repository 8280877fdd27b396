/*
 * Puts Rigidbody2D through real simulation frames and compares the outcome with sums worked out by
 * hand. A test builds objects in the fixture's scene, changes a setting through the behaviour,
 * advances with Frame or Frames, then reads the result back from the transform and the behaviour.
 * The expected numbers rest on a step of 1/60 second, so a speed of 6 covers 0.1 units a frame.
 * The mass limits are checked on a behaviour that has neither object nor world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/physics/physics_fixture.h"

namespace engine::test {
namespace {

struct MoveCase {
  const char* name;
  BodyType type;
  Vec2 velocity;
  Vec3 parentAt;  // the body's object sits below a parent placed here
  // Differs from velocity for the static body, which is asked for {6, 0} but must report zero and
  // stay in place.
  Vec2 expectedVelocity;
};

class VelocityTest : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(VelocityTest, VelocityMovesTheTransformByItsStepEachFrame) {
  const MoveCase& c = GetParam();
  GameObject& parent = scene.CreateObject("parent");
  parent.transform.localPosition = c.parentAt;
  GameObject& go = scene.CreateObject("body", &parent);
  // z is 0.5 rather than 0, so a write-back from the 2D simulation that reset z would show.
  go.transform.localPosition = Vec3{1, 2, 0.5f};
  auto& body = go.AddBehaviour<Rigidbody2D>();
  go.AddBehaviour<CircleCollider2D>();
  body.setBodyType(c.type);
  body.setVelocity(c.velocity);
  // A world position: below the parent at {10, 5, 0} the body starts at {11, 7, 0.5}, and its
  // velocity must apply in world units from there.
  const Vec3 start = go.transform.position();
  for (int k = 1; k <= 5; ++k) {
    Frame();
    const Vec3 at = go.transform.position();
    // Measured from the start, not from the last frame, so small errors in each step would add up
    // and be caught. At speed 6 the fifth frame expects start.x + 0.5.
    EXPECT_NEAR(at.x, start.x + c.expectedVelocity.x * kDt * static_cast<float>(k), 1e-4f);
    EXPECT_NEAR(at.y, start.y + c.expectedVelocity.y * kDt * static_cast<float>(k), 1e-4f);
    EXPECT_EQ(at.z, start.z) << "z is the transform's own";
  }
  EXPECT_EQ(body.velocity(), c.expectedVelocity);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, VelocityTest,
    ::testing::Values(MoveCase{"Dynamic", BodyType::kDynamic, {6, 0}, {}, {6, 0}},
                      MoveCase{"Kinematic", BodyType::kKinematic, {-3, 4}, {}, {-3, 4}},
                      MoveCase{"BelowAParent", BodyType::kDynamic, {1, -2}, {10, 5, 0}, {1, -2}},
                      MoveCase{"Static", BodyType::kStatic, {6, 0}, {}, {0, 0}}),
    CaseName());

TEST_F(PhysicsTest, AMovedTransformTakesItsBodyAlong) {
  GameObject& go = Mover("runner", {0, 0}, {6, 0});
  Frame();
  // Writes the transform after the simulation has already moved the body to about x = 0.1, so the
  // two disagree until the next frame settles it.
  go.transform.localPosition = Vec3{10, 2, 0};
  Frame();
  // 10 + 6 / 60 = 10.1. Had the body kept its own place and overwritten the transform, x would be
  // about 0.2.
  EXPECT_NEAR(PositionOf(go).x, 10.1f, 1e-5f);
  EXPECT_NEAR(PositionOf(go).y, 2, 1e-5f);
  EXPECT_NEAR(go.GetBehaviour<Rigidbody2D>()->velocity().x, 6, 1e-5f) << "the velocity is kept";
}

TEST_F(PhysicsTest, DampingSlowsTheBodyWhenSetBeforeOrAfterItWakes) {
  GameObject tpl("tpl");
  // Set on a template outside the scene, so the damping has to be stored in the behaviour and
  // carried into the copy's body.
  tpl.AddBehaviour<Rigidbody2D>().setLinearDamping(1);
  GameObject& early = scene.Instantiate(tpl);
  early.GetBehaviour<Rigidbody2D>()->setVelocity({6, 0});
  GameObject& late = Mover("late", {0, 5}, {6, 0});
  late.GetBehaviour<Rigidbody2D>()->setLinearDamping(1);
  Frames(60);
  // Box2D scales the velocity by 1 / (1 + dt * damping) each step.
  const float expected = 6 / std::pow(1 + kDt, 60.0f);
  // 60 steps at damping 1 leave 6 / (61/60)^60, about 2.23. Undamped bodies would still move at 6.
  EXPECT_NEAR(early.GetBehaviour<Rigidbody2D>()->velocity().x, expected, 1e-3f);
  EXPECT_NEAR(late.GetBehaviour<Rigidbody2D>()->velocity().x, expected, 1e-3f);
}

TEST(Rigidbody2DTest, MassIsStoredAndKeptAboveZero) {
  Rigidbody2D body;
  EXPECT_EQ(body.mass(), 1);
  EXPECT_TRUE(body.freezeRotation());
  EXPECT_EQ(body.bodyType(), BodyType::kDynamic);
  body.setMass(1000000);
  EXPECT_EQ(body.mass(), 1000000);
  body.setMass(0);
  EXPECT_EQ(body.mass(), 0.0001f);
  // NaN compares false with every number, so a plain "less than the minimum" test would let it
  // through.
  body.setMass(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(body.mass(), 0.0001f);
}

// A light body at 4 units a second runs into a resting one. Without bounce they go on together
// at 4 * 1 / (1 + m): the target's mass must reach Box2D and survive what rebuilds its mass.
struct MassCase {
  const char* name;
  float targetMass;
  // May be empty, which the test checks before calling it.
  std::function<void(GameObject&)> after;  // done to the target once its mass is set
};

class MassTest : public PhysicsTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(MassTest, TheHeavierTheLessItIsPushed) {
  const MassCase& c = GetParam();
  GameObject& mover = Mover("mover", {0, 0}, {4, 0});
  GameObject& target = Mover("target", {1, 0});
  auto& body = *target.GetBehaviour<Rigidbody2D>();
  Frame();  // the shapes settle, so nothing but `after` rebuilds the mass
  body.setMass(c.targetMass);
  if (c.after) c.after(target);
  // Half a second at speed 4 is up to 2 units of travel, enough to close the gap of less than 1
  // unit and let the shared speed settle.
  Frames(30);
  // Mass 4 gives 4 / 5 = 0.8 and mass 1000000 practically 0. A target that fell back to mass 1
  // would go on at 2, far outside the tolerance.
  const float shared = 4 / (1 + c.targetMass);
  EXPECT_NEAR(body.velocity().x, shared, 0.02f);
  EXPECT_NEAR(mover.GetBehaviour<Rigidbody2D>()->velocity().x, shared, 0.02f);
  EXPECT_EQ(body.mass(), c.targetMass);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, MassTest,
    ::testing::Values(MassCase{"Equal", 1, nullptr}, MassCase{"Leader", 1000000, nullptr},
                      MassCase{"Four", 4, nullptr},
                      // Left as made, so only the new fixture rebuilds the mass.
                      MassCase{"AfterAnotherCollider", 1000000,
                               [](GameObject& go) { go.AddBehaviour<BoxCollider2D>(); }},
                      MassCase{"AfterATypeRoundTrip", 1000000,
                               [](GameObject& go) {
                                 auto& body = *go.GetBehaviour<Rigidbody2D>();
                                 // Box2D gives a kinematic body no mass and recomputes it on the
                                 // way back to dynamic, so the stored mass has to be applied
                                 // again.
                                 body.setBodyType(BodyType::kKinematic);
                                 body.setBodyType(BodyType::kDynamic);
                               }},
                      MassCase{"AfterUnfreezing", 4,
                               [](GameObject& go) {
                                 // Box2D recomputes mass and inertia when fixed rotation changes,
                                 // which would otherwise replace the mass of 4.
                                 go.GetBehaviour<Rigidbody2D>()->setFreezeRotation(false);
                               }}),
    CaseName());

TEST_F(PhysicsTest, OnlyAnUnfrozenBodyTurnsFromAnOffCentreHit) {
  for (bool frozen : {true, false}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    const float y = frozen ? 0 : 10;  // two lanes far apart
    Mover("mover", {0, y}, {4, 0});
    GameObject& target = scene.CreateObject("target");
    // Raised 0.3 above the mover's line, so the push passes below the target's centre and produces
    // a torque.
    target.transform.localPosition = Vec3{1, y + 0.3f, 0};
    target.AddBehaviour<Rigidbody2D>().setFreezeRotation(frozen);
    target.AddBehaviour<BoxCollider2D>().size = {0.5f, 0.5f};
    Frames(30);
    const float turned = target.transform.eulerAngles().z;
    if (frozen)
      EXPECT_EQ(turned, 0);
    else
      EXPECT_GT(std::abs(turned), 1) << "degrees";
  }
}

TEST_F(PhysicsTest, TemplateCopiesAreIndependentBodies) {
  GameObject tpl("unit");
  auto& tplBody = tpl.AddBehaviour<Rigidbody2D>();
  tplBody.setMass(3);
  tplBody.setVelocity({1, 0});
  // Triggers overlap without pushing, so the copies' paths depend on their velocities alone.
  tpl.AddBehaviour<CircleCollider2D>().isTrigger = true;

  GameObject& a = scene.Instantiate(tpl);
  GameObject& b = scene.Instantiate(tpl);
  b.transform.localPosition = Vec3{0, 5, 0};
  b.GetBehaviour<Rigidbody2D>()->setVelocity({0, -1});
  Frames(6);
  // Six frames are 0.1 seconds: a goes from 0 to 0.1 at speed 1, and b from 5 down to 4.9.
  EXPECT_NEAR(PositionOf(a).x, 0.1f, 1e-5f);
  EXPECT_NEAR(PositionOf(b).y, 4.9f, 1e-5f);
  EXPECT_EQ(a.GetBehaviour<Rigidbody2D>()->mass(), 3);
  EXPECT_TRUE(b.GetBehaviour<Collider2D>()->isTrigger);
  EXPECT_EQ(tpl.transform.position(), Vec3{}) << "the template never moves";
  EXPECT_EQ(tplBody.velocity(), (Vec2{1, 0}));

  // A copy of a live object: its own body, starting with the original's velocity.
  GameObject& c = scene.Instantiate(b);
  c.transform.localPosition = Vec3{20, 20, 0};
  EXPECT_EQ(c.GetBehaviour<Rigidbody2D>()->velocity(), (Vec2{0, -1}));
  c.GetBehaviour<Rigidbody2D>()->setVelocity({6, 0});
  // Removing one copy must leave the bodies of the others running, which the frames below show for
  // b and c.
  a.Destroy();
  Frames(6);
  EXPECT_NEAR(PositionOf(b).y, 4.8f, 1e-5f);
  EXPECT_NEAR(PositionOf(b).x, 0, 1e-5f);
  // 20 + 6 * 0.1 = 20.6. The tolerance is wider than for b because floats are coarser near 20.
  EXPECT_NEAR(PositionOf(c).x, 20.6f, 1e-4f);
}

// Bodies cross a thin wall at 110 units a second (almost 2 a step). While no body asks for
// continuous collision nothing is swept and they pass; a bullet is stopped by the wall.
TEST_F(PhysicsTest, BodiesAreSweptAgainstWallsOnlyWhileABulletIsAbout) {
  world.AddStaticBox({{1, 0, 0}, {0.05f, 50, 0}});
  GameObject& plain = Mover("plain", {0, 0}, {110, 0}, 0.1f);
  // The first step alone ends at 110 / 60 = 1.83, already beyond the wall at x = 1, so no step
  // ends inside it.
  Frames(2);
  EXPECT_GT(PositionOf(plain).x, 1) << "a walking figure is not swept";

  // Made after the plain body has crossed, so that one ran while no bullet existed. The wall is
  // tall enough to reach this lane at y = 20.
  GameObject& bullet = Mover("bullet", {0, 20}, {110, 0}, 0.1f);
  bullet.GetBehaviour<Rigidbody2D>()->setBullet(true);
  Frames(2);
  EXPECT_LT(PositionOf(bullet).x, 1) << "the bullet stops at the wall";
}

}  // namespace
}  // namespace engine::test
