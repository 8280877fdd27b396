/*
 * Checks how 2D colliders derive their bounds, find the body they move with, and react when their
 * fields are edited between steps. Bounds cases run on bare game objects, while the others use the
 * physics fixture, which supplies the scene, the world, frame stepping and a journal of trigger
 * events. Most groups are tables of named cases fed to one parameterized test, so a new
 * arrangement usually needs only a new row. The expected positions assume a step of 1/60 second,
 * and the journal's numbers after the @ sign count steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/physics_fixture.h"

namespace engine::test {
namespace {

// Compares with a small tolerance, since turning by 90 degrees and adding up steps both leave
// rounding errors in floats.
void ExpectBounds(const Bounds& actual, const Bounds& expected) {
  EXPECT_NEAR(actual.center.x, expected.center.x, 1e-5f);
  EXPECT_NEAR(actual.center.y, expected.center.y, 1e-5f);
  EXPECT_NEAR(actual.extents.x, expected.extents.x, 1e-5f);
  EXPECT_NEAR(actual.extents.y, expected.extents.y, 1e-5f);
}

// One shape on a child object. Position, turn and scale are the child's local values, while
// expected is in world space and so includes the parent's place at (10, 5).
struct BoundsCase {
  const char* name;
  bool circle;
  Vec2 size;  // a circle's radius in x
  Vec2 offset;
  Vec3 position;
  float turn;  // degrees about z
  Vec3 scale;
  Bounds expected;
};

class BoundsTest : public ::testing::TestWithParam<BoundsCase> {};

// Built on a template: bounds need no physics world.
TEST_P(BoundsTest, BoundsComeFromTheTransformAndTheShape) {
  const BoundsCase& c = GetParam();
  GameObject parent("parent");
  // The parent is moved off the origin so that bounds computed from the local position alone would
  // fail. For the Box row, x is 10 + 3 + 0.5 = 13.5 and y is 5 + 4 = 9.
  parent.transform.localPosition = Vec3{10, 5, 0};
  GameObject& go = parent.AddChild("shape");
  go.transform.localPosition = c.position;
  go.transform.localEulerAngles = Vec3{0, 0, c.turn};
  go.transform.localScale = c.scale;
  Collider2D* collider = nullptr;
  if (c.circle) {
    auto& circle = go.AddBehaviour<CircleCollider2D>();
    circle.radius = c.size.x;
    collider = &circle;
  } else {
    auto& box = go.AddBehaviour<BoxCollider2D>();
    box.size = c.size;
    collider = &box;
  }
  collider->offset = c.offset;
  ExpectBounds(collider->bounds(), c.expected);
  // The shortcut for the box's size alone gives the same numbers.
  EXPECT_EQ(collider->extents().x, collider->bounds().extents.x);
  // Compared exactly, without tolerance: the shortcut may not drift from the full bounds even by
  // rounding.
  EXPECT_EQ(collider->extents().y, collider->bounds().extents.y);
}

// In TurnedBox the offset (1, 0) becomes (0, 1), which puts the centre at (10, 6), and the half
// sizes (1, 0.5) swap. ScaleIgnored keeps radius 0.5 despite a scale of -2 and 2, and NegativeSize
// takes the width -2 as 2.
INSTANTIATE_TEST_SUITE_P(
    Physics, BoundsTest,
    ::testing::Values(
        BoundsCase{"Box", false, {2, 1}, {0.5f, 0}, {3, 4}, 0, {1, 1, 1}, {{13.5f, 9}, {1, 0.5f}}},
        BoundsCase{
            "Circle", true, {0.5f, 0}, {0, 1}, {-1, 2}, 0, {1, 1, 1}, {{9, 8}, {0.5f, 0.5f}}},
        // The offset turns with the object, and the box's bounds cover it turned.
        BoundsCase{"TurnedBox", false, {2, 1}, {1, 0}, {0, 0}, 90, {1, 1, 1}, {{10, 6}, {0.5f, 1}}},
        BoundsCase{"ScaleIgnored",
                   true,
                   {0.5f, 0},
                   {0, 0},
                   {0, 0},
                   0,
                   {-2, 2, 1},
                   {{10, 5}, {0.5f, 0.5f}}},
        BoundsCase{
            "NegativeSize", false, {-2, 1}, {0, 0}, {0, 0}, 0, {1, 1, 1}, {{10, 5}, {1, 0.5f}}}),
    CaseName());

TEST_F(PhysicsTest, BoundsFollowAMovingBody) {
  GameObject& go = Mover("runner", {1, 1}, {6, 0}, 0.25f);
  go.GetBehaviour<Collider2D>()->offset = {0, 0.5f};
  Frames(10);
  // Ten steps at 6 units per second move the body by 1, from x 1 to 2; the offset lifts the centre
  // from y 1 to 1.5.
  ExpectBounds(go.GetBehaviour<Collider2D>()->bounds(), {{2, 1.5f}, {0.25f, 0.25f}});
}

// Where the collider sits relative to its body: each arrangement must stop the body at the wall
// by the collider's edge, which a static or missing shape would not.
struct AttachCase {
  const char* name;
  std::function<Collider2D&(GameObject& root)> build;  // makes the body and the collider
  float colliderAhead;  // how far the collider's centre is ahead of the body's
};

// Joins the physics fixture with a parameter, so that each row gets its own world and scene.
class AttachTest : public PhysicsTest, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(AttachTest, CollidersMoveWithTheNearestBodyAbove) {
  const AttachCase& c = GetParam();
  world.AddStaticBox({{3, 0, 0}, {0.125f, 2, 0}});  // x from 2.875
  GameObject& root = scene.CreateObject("root");
  Collider2D& collider = c.build(root);
  auto& body = *root.GetBehaviour<Rigidbody2D>();
  // In 60 frames an unhindered body would reach x 3, beyond both expected stops: 2.625 with the
  // collider on the body and 1.625 with it one unit ahead. A collider that failed to block would
  // therefore show up clearly.
  body.setVelocity({3, 0});
  Frames(60);
  EXPECT_EQ(collider.attachedRigidbody(), &body);
  EXPECT_NEAR(PositionOf(root).x, 2.875f - 0.25f - c.colliderAhead, 0.02f);
  EXPECT_NEAR(collider.bounds().center.x, PositionOf(root).x + c.colliderAhead, 1e-4f);
}

// The radius must match the 0.25 that AttachTest subtracts from the wall's face.
CircleCollider2D& Circle(GameObject& go) {
  auto& circle = go.AddBehaviour<CircleCollider2D>();
  circle.radius = 0.25f;
  return circle;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, AttachTest,
    ::testing::Values(AttachCase{"BodyFirst",
                                 [](GameObject& root) -> Collider2D& {
                                   root.AddBehaviour<Rigidbody2D>();
                                   return Circle(root);
                                 },
                                 0},
                      AttachCase{"ColliderFirst",
                                 [](GameObject& root) -> Collider2D& {
                                   // The collider exists before there is a body, so adding the
                                   // body has to pick it up.
                                   Collider2D& collider = Circle(root);
                                   root.AddBehaviour<Rigidbody2D>();
                                   return collider;
                                 },
                                 0},
                      AttachCase{"OnAChild",
                                 [](GameObject& root) -> Collider2D& {
                                   root.AddBehaviour<Rigidbody2D>();
                                   GameObject& child = root.AddChild("nose");
                                   child.transform.localPosition = Vec3{1, 0, 0};
                                   return Circle(child);
                                 },
                                 1},
                      AttachCase{"OnAChildWithOffset",
                                 [](GameObject& root) -> Collider2D& {
                                   GameObject& child = root.AddChild("nose");
                                   child.transform.localPosition = Vec3{0.5f, 0, 0};
                                   Collider2D& collider = Circle(child);
                                   // The child's position and the collider's offset add up, 0.5 +
                                   // 0.5, to the 1 given as colliderAhead. Both are set before the
                                   // body is added.
                                   collider.offset = {0.5f, 0};
                                   root.AddBehaviour<Rigidbody2D>();
                                   return collider;
                                 },
                                 1}),
    CaseName());

// Needs neither scene nor world: the lookup finds no body on the object and gives null.
TEST(Collider2DTest, WithoutABodyAColliderIsStatic) {
  GameObject go("post");
  EXPECT_EQ(go.AddBehaviour<BoxCollider2D>().attachedRigidbody(), nullptr);
}

// The visitor rests beside the gate; an edit of the gate's fields makes them overlap, and its
// undoing parts them again, each from the next step on.
struct EditCase {
  const char* name;
  std::function<void(BoxCollider2D&)> edit;
  std::function<void(BoxCollider2D&)> undo;
};

class EditTest : public PhysicsTest, public ::testing::WithParamInterface<EditCase> {};

// The first step records nothing because the two are apart. The edit is seen in step 2 and the
// undoing in step 3, so an edit applied late or missed altogether changes the journal.
TEST_P(EditTest, EditedFieldsTakeEffectAtTheNextStep) {
  const EditCase& c = GetParam();
  GameObject& gate = TriggerBox("gate", {0, 0});
  Mover("visitor", {2, 0});
  auto& box = *gate.GetBehaviour<BoxCollider2D>();
  Frame();
  c.edit(box);
  Frame();
  c.undo(box);
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"enter visitor @2", "exit visitor @3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, EditTest,
    ::testing::Values(EditCase{"Size",
                               [](BoxCollider2D& b) {
                                 // Half of 5 reaches x 2.5, past the visitor's centre at 2; the
                                 // undo's half of 1 reaches only 0.5.
                                 b.size = {5, 5};
                               },
                               [](BoxCollider2D& b) {
                                 b.size = {1, 1};
                               }},
                      EditCase{"Offset",
                               [](BoxCollider2D& b) {
                                 b.offset = {2, 0};
                               },
                               [](BoxCollider2D& b) { b.offset = {}; }},
                      EditCase{"Turn",  // a long thin gate turned onto the visitor
                               [](BoxCollider2D& b) {
                                 // Upright, the gate reaches only 0.1 to the side, so the size
                                 // change alone doesn't touch the visitor; the turn lays its half
                                 // length of 2.5 along x. The undo resets just the turn and leaves
                                 // the gate thin.
                                 b.size = {0.2f, 5};
                                 b.transform().localEulerAngles = Vec3{0, 0, 90};
                               },
                               [](BoxCollider2D& b) { b.transform().localEulerAngles = Vec3{}; }}),
    CaseName());

TEST_F(PhysicsTest, ATriggerMadeSolidReportsTheExit) {
  GameObject& gate = TriggerBox("gate", {0, 0});
  Mover("visitor", {0, 0});
  Frame();
  gate.GetBehaviour<Collider2D>()->isTrigger = false;
  // Nothing is moved by the test between the steps, so the exit has to come from the changed flag.
  // The extra frame shows that neither event is reported again.
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter visitor @1", "exit visitor @2"}));
}

// Box2D asserts on shapes without area; such sizes must still give a working body.
struct DegenerateCase {
  const char* name;
  bool circle;
  // For a circle only x is used, as its radius.
  Vec2 size;
};

class DegenerateTest : public PhysicsTest, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(DegenerateTest, ShapesWithoutAreaStillMove) {
  const DegenerateCase& c = GetParam();
  GameObject& go = scene.CreateObject("speck");
  go.AddBehaviour<Rigidbody2D>().setVelocity({6, 0});
  if (c.circle)
    go.AddBehaviour<CircleCollider2D>().radius = c.size.x;
  else
    go.AddBehaviour<BoxCollider2D>().size = c.size;
  Frames(2);
  go.GetBehaviour<Rigidbody2D>()->setMass(5);  // rebuilds the mass from the shape
  Frames(1);
  // Three steps at 6 units per second cover 3 × 0.1 = 0.3. Had setMass stopped the body, it would
  // still be at 0.2.
  EXPECT_NEAR(PositionOf(go).x, 0.3f, 1e-5f);
}

// Covers zero as well as negative sizes; FlatBox has both, a width of -1 and no height.
INSTANTIATE_TEST_SUITE_P(Physics, DegenerateTest,
                         ::testing::Values(DegenerateCase{"ZeroBox", false, {0, 0}},
                                           DegenerateCase{"FlatBox", false, {-1, 0}},
                                           DegenerateCase{"ZeroCircle", true, {0, 0}},
                                           DegenerateCase{"NegativeCircle", true, {-0.5f, 0}}),
                         CaseName());

}  // namespace
}  // namespace engine::test
