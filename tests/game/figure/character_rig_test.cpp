#include "game/figure/character_rig.h"

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace game {
namespace {

// A figure with the hand, head, body and both boots, each holding the pieces of two item ids.
class CharacterRigTest : public ::testing::Test {
 protected:
  CharacterRigTest()
      : figure(scene.CreateObject("Figure")), rig(figure.AddBehaviour<CharacterRig>()) {
    rig.hand = Anchor("Hand", {"sword", "bow"});
    rig.head = Anchor("Head", {"iron_helmet", "leather_helmet"});
    rig.body = Anchor("Body", {"iron_chest", "leather_chest"});
    rig.boot1 = Anchor("Boot1", {"iron_boots", "leather_boots"});
    rig.boot2 = Anchor("Boot2", {"iron_boots", "leather_boots"});
  }

  engine::GameObject& Anchor(const char* name, std::initializer_list<const char*> pieces) {
    auto& anchor = figure.AddChild(name);
    for (const char* p : pieces)
      anchor.AddChild(p);
    return anchor;
  }

  /// The names of the shown children of every armour anchor, in anchor order.
  std::vector<std::string> ShownArmour() const {
    std::vector<std::string> out;
    for (const auto* anchor : {&rig.head, &rig.body, &rig.boot1, &rig.boot2})
      for (int i = 0; *anchor && i < (*anchor)->childCount(); ++i)
        if ((*anchor)->child(i).activeSelf()) out.push_back((*anchor)->child(i).name);
    return out;
  }

  engine::Scene scene;
  engine::GameObject& figure;
  CharacterRig& rig;
};

TEST_F(CharacterRigTest, ArmourShowsExactlyThePiecesOfItsId) {
  rig.EnableArmor("leather");
  rig.EnableArmor("iron");
  EXPECT_EQ(ShownArmour(),
            (std::vector<std::string>{"iron_helmet", "iron_chest", "iron_boots", "iron_boots"}));
}

TEST_F(CharacterRigTest, EmptyArmourIdShowsOnlyPiecesNamedBySuffix) {
  rig.EnableArmor("iron");
  rig.EnableArmor("");
  EXPECT_TRUE(ShownArmour().empty());
  // A template may carry a bare look under those names; the empty id shows it.
  rig.head->AddChild("_helmet");
  rig.EnableArmor("");
  EXPECT_EQ(ShownArmour(), std::vector<std::string>{"_helmet"});
}

TEST_F(CharacterRigTest, WeaponShowsOneChildOfTheHand) {
  rig.EnableWeapon("bow");
  EXPECT_FALSE(rig.hand->Find("sword")->activeSelf());
  EXPECT_TRUE(rig.hand->Find("bow")->activeSelf());
  rig.EnableWeapon("");
  EXPECT_FALSE(rig.hand->Find("bow")->activeSelf());
}

TEST_F(CharacterRigTest, MissingAnchorsAreSkipped) {
  rig.head = nullptr;
  rig.boot2->Destroy();
  scene.FlushDestroyed();
  rig.EnableArmor("iron");
  EXPECT_EQ(ShownArmour(), (std::vector<std::string>{"iron_chest", "iron_boots"}));
}

TEST_F(CharacterRigTest, CopyPointsAtItsOwnAnchors) {
  auto& copy = scene.Instantiate(rig);
  EXPECT_EQ(copy.hand.Get(), copy.gameObject().Find("Hand"));
  copy.EnableWeapon("bow");
  EXPECT_TRUE(rig.hand->Find("sword")->activeSelf());  // the original is untouched
}

// The frame on show places the anchors: its poses in pixels become local positions in world
// units and turns about z; a bow follows the frame's bow pose where it has one, a sword the
// hand's; a frame without poses, or none at all, puts everything back at the figure's origin.
TEST_F(CharacterRigTest, TheFrameOnShowPlacesTheAnchors) {
  engine::Sprite strike;
  strike.pixelsPerUnit = 16;
  strike.poses = {
      {"hand", {8, 4}, -45}, {"bow", {-2, 0}, 0}, {"head", {0, -16}, 90}, {"boots", {16, 0}, 0}};
  rig.Pose(&strike);
  const engine::Transform& sword = rig.hand->Find("sword")->transform;
  EXPECT_EQ(sword.localPosition, (engine::Vec3{0.5f, 0.25f, 0}));
  EXPECT_EQ(sword.localEulerAngles, (engine::Vec3{0, 0, -45}));
  EXPECT_EQ(rig.hand->Find("bow")->transform.localPosition, (engine::Vec3{-0.125f, 0, 0}));
  EXPECT_EQ(rig.head->transform.localPosition, (engine::Vec3{0, -1, 0}));
  EXPECT_EQ(rig.head->transform.localEulerAngles, (engine::Vec3{0, 0, 90}));
  EXPECT_EQ(rig.body->transform.localPosition, (engine::Vec3{0, 0, 0})) << "not posed";
  EXPECT_EQ(rig.boot1->transform.localPosition, (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(rig.boot2->transform.localPosition, (engine::Vec3{1, 0, 0}));

  strike.poses = {{"hand", {8, 4}, -45}};
  rig.Pose(&strike);
  EXPECT_EQ(rig.hand->Find("bow")->transform.localEulerAngles, (engine::Vec3{0, 0, -45}))
      << "without a bow pose a bow swings like a sword";
  rig.Pose(nullptr);
  EXPECT_EQ(sword.localPosition, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(sword.localEulerAngles, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(rig.head->transform.localEulerAngles, (engine::Vec3{0, 0, 0}));
}

// After the animators, the rig reads the frame its figure's renderer shows.
TEST_F(CharacterRigTest, FollowsTheFrameOfItsFiguresRenderer) {
  auto frame = std::make_shared<engine::Sprite>();
  frame->poses = {{"body", {0, -2}, 0}};
  figure.AddBehaviour<engine::SpriteRenderer>().sprite = frame;
  scene.Update();
  scene.LateUpdate();
  EXPECT_EQ(rig.body->transform.localPosition, (engine::Vec3{0, -0.125f, 0}));
}

// The late update places the anchors again only when the frame on show changed, or when a piece
// came under the hand; while neither did, what was placed stays as it is.
TEST_F(CharacterRigTest, PlacesAgainWhenTheFrameOrTheHandsPiecesChange) {
  auto first = std::make_shared<engine::Sprite>();
  first->poses = {{"hand", {16, 0}, 0}, {"head", {0, 16}, 0}};
  auto second = std::make_shared<engine::Sprite>();
  second->poses = {{"hand", {0, 16}, 0}, {"head", {16, 0}, 0}};
  auto& renderer = figure.AddBehaviour<engine::SpriteRenderer>();
  renderer.sprite = first;
  auto frame = [&] {
    scene.Update();
    scene.LateUpdate();
  };
  frame();
  EXPECT_EQ(rig.head->transform.localPosition, (engine::Vec3{0, 1, 0}));

  renderer.sprite = second;
  frame();
  EXPECT_EQ(rig.head->transform.localPosition, (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(rig.hand->Find("sword")->transform.localPosition, (engine::Vec3{0, 1, 0}));

  engine::GameObject& axe = rig.hand->AddChild("axe");
  frame();
  EXPECT_EQ(axe.transform.localPosition, (engine::Vec3{0, 1, 0})) << "a new piece is placed";

  renderer.sprite = nullptr;
  frame();
  EXPECT_EQ(axe.transform.localPosition, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(rig.head->transform.localPosition, (engine::Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace game
