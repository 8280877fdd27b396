// What the HUD tells of the game's moments: the numbers of hits, the fallen hero's bar.

#include "game/combat/damage_request.h"
#include "game/combat/unit_system.h"
#include "game/control/character_rig.h"
#include "game/interface/game_settings.h"
#include "game/interface/hud_moments.h"
#include "game/interface/ui_hp_bar.h"
#include "game/interface/ui_system.h"
#include "game/world/gen_portal_system.h"
#include "game/world/level.h"
#include "game/world/spawner_system.h"
#include "live_game.h"

namespace live {
namespace {

using engine::Vec3;

constexpr Vec3 kArena{300, 300, 0};  // far from the home's packs

class Moments : public LiveGame {
 protected:
  // The hero beside a standing monster strikes it by himself; the frames until the first hit.
  int FirstHit() {
    game::Unit* hero = Hero();
    hero->go->transform.setPosition(kArena);
    game::Unit& mon = StandingMonster("man", kArena + Vec3{1, 0, 0});
    for (int frame = 0; frame < 300; ++frame) {
      Step();
      if (mon.curHp < mon.MaxHp()) return frame;
    }
    return -1;
  }
  [[nodiscard]] const game::HudMoments& HudOf() const { return *startup->hudMoments; }
};

TEST_F(Moments, AHitShowsAWhiteNumberOfItsDamageThatGoesAfterAWhile) {
  ASSERT_GE(FirstHit(), 0);
  const game::HudMoments& hud = HudOf();
  EXPECT_GE(hud.numbersShowing(), 1);
  const engine::ui::Text* shown = nullptr;
  for (const auto& n : hud.numbers)
    if (n->gameObject().activeSelf()) shown = n.Get();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->color, (engine::Color{1, 1, 1, 1})) << "a blow of the hero's side";
  EXPECT_GT(std::stoi(shown->text), 0);
  Hero()->go->transform.setPosition(kArena + Vec3{20, 0, 0});  // out of reach: no more hits
  Step(60);
  EXPECT_EQ(hud.numbersShowing(), 0);
}

TEST_F(Moments, SwitchedOffThereAreNoNumbers) {
  game::GameSettings::SetDamageNumbers(false);
  ASSERT_GE(FirstHit(), 0);
  EXPECT_EQ(HudOf().numbersShowing(), 0);
}

TEST_F(Moments, AFallenHerosBarReadsZeroWhileHeLiesInTheDungeon) {
  startup->systems->Find<game::GenPortalSystem>()->Generate();
  Step(5);
  const int max = Hero()->MaxHp();
  game::CreateDamage(*startup->world, Hero()->entity, Hero()->entity, 1000000);
  Step(30);
  ASSERT_EQ(Hero(), nullptr);
  const engine::ui::Text* label = startup->hudPlayerHpBar->_countLabel.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "0 / " + std::to_string(max));
}

TEST_F(Moments, ADungeonShowsItsLevelAndItsWinTheGoldAndTheNextLevel) {
  auto& portal = *startup->systems->Find<game::GenPortalSystem>();
  factory->portalLevel = 3;
  portal.Generate();
  game::Level& level = *portal.lastLevel;
  Step(2);
  const game::HudMoments& hud = HudOf();
  ASSERT_TRUE(hud.levelLabel->gameObject().activeInHierarchy());
  EXPECT_EQ(hud.levelLabel->text, "Level 3");
  const int gold = Gold();
  auto& spawners = *startup->systems->Find<game::SpawnerSystem>();
  for (const auto& s : level.spawners)
    for (const ecs::Entity e : spawners.GetSpawnerUnits(*s))
      game::CreateDamage(*startup->world, Hero()->entity, e, 1000000);
  Step(3);
  ASSERT_TRUE(hud.banner->gameObject().activeInHierarchy());
  EXPECT_EQ(hud.banner->text,
            "Dungeon cleared!\n+" + std::to_string(Gold() - gold) + " gold\nNext: Level 4");
  EXPECT_GT(Gold(), gold) << "the packs paid";

  startup->_uiSystem->Home();
  Step(3);
  EXPECT_EQ(hud.banner->text, "Back home \u2014 Level 1");
  EXPECT_FALSE(hud.levelLabel->gameObject().activeInHierarchy()) << "no dungeon level at home";
}

TEST_F(Moments, ABuffShowsItsAuraAndItsTimeLeftOnTheButton) {
  Step(2);
  game::Unit* hero = Hero();
  auto* rig = hero->go->GetBehaviourInChildren<game::CharacterRig>();
  ASSERT_NE(rig, nullptr);
  ASSERT_TRUE(rig->buff) << "the hero's rig has its aura";
  const auto* label = startup->buffButton->gameObject().GetBehaviourInChildren<engine::ui::Text>();
  EXPECT_EQ(label->text, "Buff");
  EXPECT_FALSE(rig->buff->activeSelf());
  hero->EnableBuff();
  Step(2);
  EXPECT_TRUE(rig->buff->activeSelf());
  EXPECT_EQ(label->text, "5:00");
  Step(61);
  EXPECT_EQ(label->text, "4:59");
  hero->buffTimer = 0.01f;
  Step(2);
  EXPECT_FALSE(rig->buff->activeSelf());
  EXPECT_EQ(label->text, "Buff");
}

}  // namespace
}  // namespace live
