#include "game/control/character_rig.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace game
