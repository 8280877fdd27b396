/*
 * Loads the unit figures from the game's content and checks their parts, then shows that a copy
 * can be dressed without changing its template. The constructor reads the sprites and builds the
 * templates anew for each test. Figures are looked up by name, and the same name leads to a
 * figure's controller file and first sprite.
 */
#include "game/factory/unit_templates.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "factory_fixture.h"
#include "game/figure/character_rig.h"
#include "game/figure/improved_animator.h"

namespace game {
namespace {

class UnitTemplatesTest : public ::testing::Test {
 protected:
  // The sprites have to be loaded first, since the templates are built from them.
  UnitTemplatesTest() {
    sprites.LoadFolder(testing::kContent / "sprites", nullptr);
    figures = KeepUnitTemplates(scene, testing::kContent, sprites);
  }

  // Members are destroyed in reverse order, so the templates go while the scene and the sprites
  // still exist.
  engine::SpriteLibrary sprites;
  engine::Scene scene;
  UnitTemplates figures;
};

TEST_F(UnitTemplatesTest, EveryFigureThatDiesIsAUnitFigureKeptOutsideTheScene) {
  std::vector<std::string> names;
  for (const auto& [name, figure] : figures)
    names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"bee", "hamster", "hamster_red", "hedgehog", "hedgehog_dark",
                                      "hopper", "man", "player", "slime", "slime_red"}))
      << "the portal is a map object";
  for (const auto& [name, figure] : figures) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->scene(), nullptr);
    EXPECT_NE(figure->GetBehaviour<engine::Rigidbody2D>(), nullptr);
    EXPECT_NE(figure->GetBehaviour<engine::Collider2D>(), nullptr);
    // The figure is the first child: the unit system turns it, its death removes its parent.
    ASSERT_GE(figure->childCount(), 1);
    // Reading child 0 needs the count check above. For slime, the expected names below become
    // slime.controller.json and slime_idle_0.
    engine::GameObject& body = figure->child(0);
    ASSERT_NE(body.GetBehaviour<engine::Animator>(), nullptr);
    EXPECT_EQ(body.GetBehaviour<engine::Animator>()->controller()->file,
              (testing::kContent / "anim" / (name + ".controller.json")).string());
    EXPECT_NE(body.GetBehaviour<ImprovedAnimator>(), nullptr);
    ASSERT_NE(body.GetBehaviour<engine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(body.GetBehaviour<engine::SpriteRenderer>()->sprite->name, name + "_idle_0");
    EXPECT_NE(body.GetBehaviour<CharacterRig>(), nullptr);
  }
}

TEST_F(UnitTemplatesTest, OnlyTheHeroWearsEquipmentAndACopyShowsWhatItIsTold) {
  const CharacterRig* monster = figures.at("slime")->GetBehaviourInChildren<CharacterRig>();
  ASSERT_NE(monster, nullptr);
  // The anchor itself is there but holds no pieces, so a monster's weapon has no picture to show.
  EXPECT_EQ(monster->hand->childCount(), 0);

  engine::GameObject& hero = scene.Instantiate(*figures.at("player"));
  CharacterRig* rig = hero.GetBehaviourInChildren<CharacterRig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->hand->childCount(), 17) << "14 material weapons, needle, fish, MonSword";
  EXPECT_EQ(rig->head->childCount(), 8) << "7 materials and skin";
  EXPECT_EQ(rig->boot2->childCount(), 8);
  // A weapon id is the name of the piece itself. An armour id gets a suffix for each anchor: skin
  // becomes skin_helmet, skin_chest and skin_boots.
  rig->EnableWeapon("bow_frog");
  rig->EnableArmor("skin");
  ASSERT_NE(rig->hand->Find("bow_frog"), nullptr);
  EXPECT_TRUE(rig->hand->Find("bow_frog")->activeSelf());
  EXPECT_FALSE(rig->hand->Find("tool_frog")->activeSelf());
  EXPECT_TRUE(rig->body->Find("skin_chest")->activeSelf());
  EXPECT_TRUE(rig->boot1->Find("skin_boots")->activeSelf());
  EXPECT_FALSE(rig->head->Find("stone_helmet")->activeSelf());
  EXPECT_EQ(rig->head->Find("skin_helmet")->GetBehaviour<engine::SpriteRenderer>()->sprite->name,
            "skin_helmet");
  // The copy's rig has to point at the copy's own anchors; if it still pointed at the template's,
  // the bow would show here and in later copies.
  EXPECT_FALSE(figures.at("player")
                   ->GetBehaviourInChildren<CharacterRig>()
                   ->hand->Find("bow_frog")
                   ->activeSelf())
      << "the template is untouched";
}

}  // namespace
}  // namespace game
