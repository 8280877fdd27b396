#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_fixture.h"

namespace engine::test {
namespace {

std::vector<std::string> Names(const std::vector<Collider2D*>& colliders) {
  std::vector<std::string> out;
  for (const Collider2D* c : colliders)
    out.push_back(c->name());
  std::sort(out.begin(), out.end());
  return out;
}

// ---- triggers ----

using TriggerTest = PhysicsTest;

TEST_F(TriggerTest, WalkingThroughGivesOneEnterThenOneExitAfterTheirSteps) {
  GameObject& gate = TriggerBox("gate", {0, 0});
  float xAtEnter = 0;
  gate.GetBehaviour<TriggerJournal>()->onEnter = [&](TriggerJournal&, Collider2D& other) {
    xAtEnter = other.transform().position().x;
  };
  // 0.1 a step from x = -3: the runner (radius 0.25) first overlaps the unit box (and Box2D's
  // 0.01 skin) after step 23, at x = -0.7, and last after step 37, at x = 0.7.
  Mover("runner", {-3, 0}, {6, 0});
  Frames(60);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter runner @23", "exit runner @38"}));
  EXPECT_NEAR(xAtEnter, -0.7f, 1e-4f) << "the notice comes after the transforms took the step";
}

// The world skips its after-step contact pass while it holds no trigger; a gate that becomes one
// later must still hear the runner in the step that moved it in (@23, as above).
struct LateGateCase {
  const char* name;
  std::function<void(BoxCollider2D&)> atStart;
  std::function<void(BoxCollider2D&)> atFrame10;
  std::function<void(BoxCollider2D&)> atFrame15;  // may be empty
};

class LateGateTest : public PhysicsTest, public ::testing::WithParamInterface<LateGateCase> {};

TEST_P(LateGateTest, ATriggerThatAppearsLaterHearsTheStepThatReachedIt) {
  const LateGateCase& c = GetParam();
  auto& gate = *TriggerBox("gate", {0, 0}).GetBehaviour<BoxCollider2D>();
  c.atStart(gate);
  Mover("runner", {-3, 0}, {6, 0});
  Frames(10);
  c.atFrame10(gate);
  Frames(5);
  if (c.atFrame15) c.atFrame15(gate);
  Frames(45);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter runner @23", "exit runner @38"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LateGateTest,
    ::testing::Values(
        LateGateCase{"Enabled", [](BoxCollider2D& g) { g.enabled = false; },
                     [](BoxCollider2D& g) { g.enabled = true; }, nullptr},
        // Solid, it stands away from the path; it moves onto it as a trigger.
        LateGateCase{"MadeATrigger",
                     [](BoxCollider2D& g) {
                       g.isTrigger = false;
                       g.transform().localPosition = Vec3{0, 5, 0};
                     },
                     [](BoxCollider2D& g) {
                       g.isTrigger = true;
                       g.transform().localPosition = Vec3{0, 0, 0};
                     },
                     nullptr},
        // Frames 11 to 15 have no trigger at all; then a new one stands in the old one's place.
        LateGateCase{"AddedAfterTheLastOneWent", [](BoxCollider2D&) {},
                     [](BoxCollider2D& g) { g.enabled = false; },
                     [](BoxCollider2D& g) {
                       g.gameObject().AddBehaviour<BoxCollider2D>().isTrigger = true;
                     }}),
    CaseName());

// Box2D calls its listener for every touching contact in every step: the world gives it one only
// while a trigger is there to hear, and the trigger that goes still reports its exits.
TEST_F(TriggerTest, BoxTwoDHasAListenerOnlyWhileATriggerIsThere) {
  auto listener = [&] { return world.box2d().GetContactManager().m_contactListener; };
  Mover("a", {0, 0});
  Mover("b", {0.3f, 0});  // two solids pressing on each other
  Frame();
  EXPECT_EQ(listener(), nullptr) << "solid bodies only";
  GameObject& gate = TriggerBox("gate", {0, 0});
  Frame();
  EXPECT_NE(listener(), nullptr);
  gate.GetBehaviour<BoxCollider2D>()->enabled = false;
  Frame();
  EXPECT_EQ(listener(), nullptr);
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal,
            (std::vector<std::string>{"enter a @2", "enter b @2", "exit a @3", "exit b @3"}));
}

TEST_F(TriggerTest, TwoTriggersNotifyEachOther) {
  TriggerBox("gate", {0, 0});
  GameObject& sensor = Mover("sensor", {0, 0});
  sensor.GetBehaviour<Collider2D>()->isTrigger = true;
  Journal(sensor, "sensor");
  Frame();
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal, (std::vector<std::string>{"enter sensor @1", "sensor enter gate @1"}));
}

TEST_F(TriggerTest, AStaticTriggerFollowsItsTransformOntoARestingBody) {
  Mover("visitor", {5, 0});
  GameObject& gate = TriggerBox("gate", {0, 0});
  Frames(60);  // long past the time after which Box2D would put a resting body to sleep
  gate.transform.localPosition = Vec3{5, 0, 0};
  Frame();
  gate.transform.localPosition = Vec3{0, 0, 0};
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"enter visitor @61", "exit visitor @62"}));
}

// The visitor rests inside the gate; then something ends the overlap, and maybe undoes it.
struct EndCase {
  const char* name;
  bool onGate;  // the action applies to the gate, else to the visitor
  std::function<void(GameObject&)> end;
  std::function<void(GameObject&)> undo;  // may be empty
  std::vector<std::string> expected;
};

class OverlapEndTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(OverlapEndTest, ReportsAnExitOnlyWhileBothCollidersLive) {
  const EndCase& c = GetParam();
  GameObject& gate = TriggerBox("gate", {0, 0});
  GameObject& visitor = Mover("visitor", {0, 0});
  GameObject& target = c.onGate ? gate : visitor;
  Frame();
  c.end(target);
  Frames(3);
  if (c.undo) {
    c.undo(target);
    Frames(2);
  }
  EXPECT_EQ(journal, c.expected);
}

const std::vector<std::string> kEnterExitEnter{"enter visitor @1", "exit visitor @2",
                                               "enter visitor @5"};

INSTANTIATE_TEST_SUITE_P(
    Physics, OverlapEndTest,
    ::testing::Values(
        EndCase{"OtherColliderDisabled", false,
                [](GameObject& go) { go.GetBehaviour<Collider2D>()->enabled = false; },
                [](GameObject& go) { go.GetBehaviour<Collider2D>()->enabled = true; },
                kEnterExitEnter},
        EndCase{"OtherObjectDeactivated", false, [](GameObject& go) { go.SetActive(false); },
                [](GameObject& go) { go.SetActive(true); }, kEnterExitEnter},
        EndCase{"OtherBodyDisabled", false,
                [](GameObject& go) { go.GetBehaviour<Rigidbody2D>()->enabled = false; },
                [](GameObject& go) { go.GetBehaviour<Rigidbody2D>()->enabled = true; },
                kEnterExitEnter},
        // Its collider stays behind as a static one, and two static shapes never meet.
        EndCase{"OtherBodyDestroyedColliderStays",
                false,
                [](GameObject& go) { go.DestroyBehaviour(*go.GetBehaviour<Rigidbody2D>()); },
                nullptr,
                {"enter visitor @1", "exit visitor @2"}},
        // Destroyed at the end of a frame in which it was inside: it just goes.
        EndCase{"OtherObjectDestroyed",
                false,
                [](GameObject& go) { go.Destroy(); },
                nullptr,
                {"enter visitor @1"}},
        EndCase{"OtherColliderDestroyed",
                false,
                [](GameObject& go) { go.DestroyBehaviour(*go.GetBehaviour<Collider2D>()); },
                nullptr,
                {"enter visitor @1"}},
        EndCase{"GateColliderDisabled", true,
                [](GameObject& go) { go.GetBehaviour<Collider2D>()->enabled = false; },
                [](GameObject& go) { go.GetBehaviour<Collider2D>()->enabled = true; },
                kEnterExitEnter},
        // An inactive object hears nothing, so its journal sees the enter on its return only.
        EndCase{"GateObjectDeactivated",
                true,
                [](GameObject& go) { go.SetActive(false); },
                [](GameObject& go) { go.SetActive(true); },
                {"enter visitor @1", "enter visitor @5"}},
        EndCase{"GateObjectDestroyed",
                true,
                [](GameObject& go) { go.Destroy(); },
                nullptr,
                {"enter visitor @1"}}),
    CaseName());

// The gate's first journal acts in its enter handler; a second journal on the gate listens.
struct HandlerCase {
  const char* name;
  std::function<void(TriggerJournal& self, Collider2D& other)> act;
  std::vector<std::string> expected;
  bool visitorRemains;
};

class HandlerTest : public PhysicsTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(HandlerTest, HandlersMayChangeTheWorld) {
  const HandlerCase& c = GetParam();
  GameObject& gate = TriggerBox("gate", {0, 0});
  gate.DestroyBehaviour(*gate.GetBehaviour<TriggerJournal>());
  Journal(gate, "first").onEnter = [&](TriggerJournal& self, Collider2D& other) {
    if (other.name() == "visitor") c.act(self, other);
  };
  Journal(gate, "second");
  Mover("visitor", {0, 0});
  Frames(3);
  EXPECT_EQ(journal, c.expected);
  EXPECT_EQ(scene.Find("visitor") != nullptr, c.visitorRemains);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, HandlerTest,
    ::testing::Values(
        // The destruction waits for the frame's end, so the second journal still gets a live
        // collider; no exit follows.
        HandlerCase{"DestroysTheOther",
                    [](TriggerJournal&, Collider2D& other) { other.gameObject().Destroy(); },
                    {"first enter visitor @1", "second enter visitor @1"},
                    false},
        HandlerCase{
            "DestroysTheOthersCollider",
            [](TriggerJournal&, Collider2D& other) { other.gameObject().DestroyBehaviour(other); },
            {"first enter visitor @1", "second enter visitor @1"},
            true},
        // Its object is going, so its other behaviours hear no more.
        HandlerCase{"DestroysItsOwnObject",
                    [](TriggerJournal& self, Collider2D&) { self.gameObject().Destroy(); },
                    {"first enter visitor @1"},
                    true},
        // A notice caused while notices go out waits for the next step.
        HandlerCase{"DisablesTheOther",
                    [](TriggerJournal&, Collider2D& other) { other.enabled = false; },
                    {"first enter visitor @1", "second enter visitor @1", "first exit visitor @2",
                     "second exit visitor @2"},
                    true},
        // Box2D aborts on a body made inside its step or callbacks: this one is made after.
        HandlerCase{"SpawnsABodyInside",
                    [](TriggerJournal& self, Collider2D&) {
                      GameObject& go = self.gameObject().scene()->CreateObject("spawn");
                      go.AddBehaviour<Rigidbody2D>();
                      go.AddBehaviour<CircleCollider2D>().isTrigger = true;  // pushes nobody
                    },
                    {"first enter visitor @1", "second enter visitor @1", "first enter spawn @2",
                     "second enter spawn @2"},
                    true}),
    CaseName());

// ---- walls ----

struct WallCase {
  const char* name;
  bool box;  // else a circle of radius 0.25
  BodyType type;
  bool trigger;
  float speed;
  bool stopped;
};

class WallTest : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, WallsStopDynamicSolidBodies) {
  const WallCase& c = GetParam();
  world.AddStaticBox({{2, 0, 0}, {0.125f, 2, 0}});  // x from 1.875 to 2.125
  GameObject& go = scene.CreateObject("mover");
  auto& body = go.AddBehaviour<Rigidbody2D>();
  body.setBodyType(c.type);
  body.setVelocity({c.speed, 0});
  Collider2D* collider = nullptr;
  if (c.box) {
    auto& box = go.AddBehaviour<BoxCollider2D>();
    box.size = {0.5f, 0.5f};
    collider = &box;
  } else {
    auto& circle = go.AddBehaviour<CircleCollider2D>();
    circle.radius = 0.25f;
    collider = &circle;
  }
  collider->isTrigger = c.trigger;
  Frames(30);
  const float x = PositionOf(go).x;
  if (c.stopped) {
    EXPECT_NEAR(x, 1.875f - 0.25f, 0.02f);
    EXPECT_NEAR(body.velocity().x, 0, 0.01f);
  } else {
    EXPECT_NEAR(x, c.speed * 30 * kDt, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, WallTest,
    ::testing::Values(WallCase{"Circle", false, BodyType::kDynamic, false, 6, true},
                      WallCase{"Box", true, BodyType::kDynamic, false, 6, true},
                      // 1.7 units a step against a wall 0.25 thick
                      WallCase{"FastCircle", false, BodyType::kDynamic, false, 100, true},
                      WallCase{"Kinematic", false, BodyType::kKinematic, false, 6, false},
                      WallCase{"Trigger", false, BodyType::kDynamic, true, 6, false}),
    CaseName());

TEST_F(PhysicsTest, RemovedWallsLetBodiesThrough) {
  const StaticBoxId wall = world.AddStaticBox({{2, 0, 0}, {0.125f, 2, 0}});
  const StaticBoxId other = world.AddStaticBox({{-2, 0, 0}, {0.125f, 2, 0}});
  EXPECT_NE(wall, other);
  world.RemoveStaticBox(wall);
  world.RemoveStaticBox(wall);  // twice, and no wall at all: nothing happens
  world.RemoveStaticBox(StaticBoxId::kNone);
  GameObject& go = Mover("mover", {0, 0}, {6, 0});
  Frames(30);
  EXPECT_NEAR(PositionOf(go).x, 3, 1e-3f);
}

// ---- queries ----

TEST_F(PhysicsTest, OverlapQueriesFindCollidersWhereTheyAreNow) {
  scene.CreateObject("disc").AddBehaviour<CircleCollider2D>().radius = 0.5f;
  GameObject& crate = scene.CreateObject("crate");
  crate.transform.localPosition = Vec3{3, 0, 0};
  crate.AddBehaviour<BoxCollider2D>().size = {2, 1};
  TriggerBox("zone", {3, 3});
  GameObject& ghost = scene.CreateObject("ghost");
  ghost.AddBehaviour<CircleCollider2D>().enabled = false;
  world.AddStaticBox({{-3, 0, 0}, {0.5f, 0.5f, 0}});
  using Names_ = std::vector<std::string>;

  EXPECT_EQ(Names(world.OverlapPoint({0.1f, 0.1f})), Names_{"disc"}) << "not the disabled ghost";
  EXPECT_EQ(Names(world.OverlapPoint({3.9f, 0.4f})), Names_{"crate"});
  EXPECT_EQ(Names(world.OverlapPoint({3, 3})), Names_{"zone"}) << "triggers count";
  EXPECT_EQ(Names(world.OverlapPoint({-3, 0})), Names_{}) << "walls are no colliders";
  EXPECT_EQ(Names(world.OverlapPoint({1.5f, 1.5f})), Names_{});
  EXPECT_EQ(Names(world.OverlapBox({{1.5f, 0, 0}, {1.1f, 0.2f, 0}})), (Names_{"crate", "disc"}));
  EXPECT_EQ(Names(world.OverlapBox({{1.5f, 2, 0}, {0.5f, 0.5f, 0}})), Names_{});

  crate.transform.localPosition = Vec3{10, 10, 0};  // no step since
  EXPECT_EQ(Names(world.OverlapPoint({3.9f, 0.4f})), Names_{});
  EXPECT_EQ(Names(world.OverlapPoint({10, 10})), Names_{"crate"});
}

// ---- the world's own life ----

TEST(PhysicsWorldTest, OneWorldPerSceneFoundByItsScene) {
  Scene a("a"), b("b");
  PhysicsWorld world(a);
  EXPECT_THROW(PhysicsWorld second(a), std::logic_error);
  EXPECT_EQ(PhysicsWorld::Of(a), &world);
  EXPECT_EQ(PhysicsWorld::Of(b), nullptr);
  EXPECT_EQ(&world.scene(), &a);
  b.MakeActive();
  EXPECT_EQ(PhysicsWorld::Active(), nullptr);
  a.MakeActive();
  EXPECT_EQ(PhysicsWorld::Active(), &world);
}

TEST(PhysicsWorldTest, AWorldMadeAfterItsObjectsTakesThemIn) {
  Scene scene;
  GameObject& early = scene.CreateObject("early");
  early.AddBehaviour<Rigidbody2D>().setVelocity({6, 0});
  early.AddBehaviour<CircleCollider2D>();
  GameObject& asleep = scene.CreateObject("asleep");
  asleep.SetActive(false);
  asleep.AddBehaviour<Rigidbody2D>().setVelocity({0, 6});
  PhysicsWorld world(scene);
  world.Step(kDt);
  EXPECT_NEAR(PositionOf(early).x, 0.1f, 1e-5f);
  EXPECT_EQ(PositionOf(asleep).y, 0) << "inactive objects stay out";
  asleep.SetActive(true);
  world.Step(kDt);
  EXPECT_NEAR(PositionOf(asleep).y, 0.1f, 1e-5f);
}

TEST(PhysicsWorldTest, BehavioursOutliveTheirWorld) {
  Scene scene;
  auto world = std::make_unique<PhysicsWorld>(scene);
  GameObject& go = scene.CreateObject("mover");
  auto& body = go.AddBehaviour<Rigidbody2D>();
  go.AddBehaviour<BoxCollider2D>();
  body.setVelocity({6, 0});
  world->Step(kDt);
  world.reset();
  EXPECT_EQ(PhysicsWorld::Of(scene), nullptr);
  EXPECT_NEAR(body.velocity().x, 6, 1e-5f) << "the body's last velocity is kept";
  body.setMass(2);
  body.setVelocity({0, 6});
  // A new world takes them in again.
  world = std::make_unique<PhysicsWorld>(scene);
  world->Step(kDt);
  EXPECT_NEAR(PositionOf(go).y, 0.1f, 1e-5f);
  EXPECT_EQ(body.mass(), 2);
  // The scene may also close first, as it does when the game quits.
  scene.Clear();
  world->Step(kDt);
}

}  // namespace
}  // namespace engine::test
