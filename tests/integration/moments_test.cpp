// What the HUD tells of the game's moments: the numbers of hits, the fallen hero's bar.

#include <algorithm>
#include <vector>

#include "engine/ui/canvas.h"
#include "game/combat/damage_request.h"
#include "game/combat/unit_system.h"
#include "game/figure/character_rig.h"
#include "game/hud/ui_system.h"
#include "game/interface/game_settings.h"
#include "game/interface/hud_moments.h"
#include "game/interface/scene_refs.h"
#include "game/interface/ui_hp_bar.h"
#include "game/interface/unit_ui.h"
#include "game/scene/game_scene.h"
#include "game/world/gen_portal_system.h"
#include "game/world/level.h"
#include "game/world/spawner_system.h"
#include "live_game.h"

namespace live {
namespace {

using engine::Vec3;

// The tests play the running game frame by frame, bring about a blow, a death, a cleared dungeon
// or a buff, and then read what the HUD and the objects over the world show for it. Blows come in
// two ways: FirstHit lets the hero strike a monster placed beside him, and CreateDamage asks for
// one between two chosen entities. Either way frames must be stepped before the HUD is read. Sixty
// frames make about a second of game time, which the waits below count on.
constexpr Vec3 kArena{300, 300, 0};  // far from the home's packs

class Moments : public LiveGame {
 protected:
  // The hero beside a standing monster strikes it by himself; the frames until the first hit.
  int FirstHit() {
    game::Unit* hero = Hero();
    hero->go->transform.setPosition(kArena);
    game::Unit& mon = StandingMonster("man", kArena + Vec3{1, 0, 0});
    // The cap turns a hero who does not strike into -1, which fails the callers' check, instead of
    // a test that hangs. Frame 0 is a valid answer, so callers compare with >= 0.
    for (int frame = 0; frame < 300; ++frame) {
      Step();
      // Returning in the very frame the health drops leaves the blow's number still up for the
      // caller to read.
      if (mon.curHp < mon.MaxHp()) return frame;
    }
    return -1;
  }
  [[nodiscard]] const game::HudMoments& HudOf() const { return *RefsOf(*startup).hudMoments; }
};

TEST_F(Moments, AHitShowsAWhiteNumberOfItsDamageThatGoesAfterAWhile) {
  ASSERT_GE(FirstHit(), 0);
  const game::HudMoments& hud = HudOf();
  EXPECT_GE(hud.numbersShowing(), 1);
  const engine::ui::Text* shown = nullptr;
  // The list also holds texts that are not up at the moment, so Shown filters them; with several
  // up, the last in the list is judged.
  for (const auto& n : hud.numbers)
    if (game::HudMoments::Shown(*n)) shown = n.Get();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->color, (engine::Color{1, 1, 1, 1})) << "a blow of the hero's side";
  EXPECT_GT(std::stoi(shown->text), 0);
  // The monster stands at x + 1, so he is now 19 units from it. A further hit would put up a new
  // number and the count would not fall to 0.
  Hero()->go->transform.setPosition(kArena + Vec3{20, 0, 0});  // out of reach: no more hits
  Step(60);
  EXPECT_EQ(hud.numbersShowing(), 0);
}

// Whose blow it was, by the number's colour: white for the hero's side, red for blows he and his
// followers take.
TEST_F(Moments, ANumberIsRedForABlowTheHeroTakesAndWhiteForOneHeGives) {
  Step(2);
  game::Unit* hero = Hero();
  hero->go->transform.setPosition(kArena);
  game::Unit& mon = StandingMonster("man", kArena + Vec3{6, 0, 0});  // out of his reach
  struct Case {
    const char* what;
    ecs::Entity attacker, defender;
    engine::Color color;
  };
  // The same two units swap roles, so only who gives and who takes the blow can account for the
  // change from red to white.
  for (const Case& c : {Case{"taken", mon.entity, hero->entity, {1, 0.3f, 0.25f, 1}},
                        Case{"given", hero->entity, mon.entity, {1, 1, 1, 1}}}) {
    SCOPED_TRACE(c.what);
    Step(60);  // the last one's number gone
    // With an old number still up, the search below could pick the colour of the case before.
    ASSERT_EQ(HudOf().numbersShowing(), 0);
    game::CreateDamage(*startup->world, c.attacker, c.defender, 7);
    Step();
    const engine::ui::Text* shown = nullptr;
    for (const auto& n : HudOf().numbers)
      if (game::HudMoments::Shown(*n)) shown = n.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->color, c.color);
    EXPECT_GT(std::stoi(shown->text), 0);
  }
}

// A number over a corpse is drawn before its Tame and Loot buttons, so their captions stay
// readable; and after the units' bars, which it must not hide under.
TEST_F(Moments, ANumberIsDrawnUnderTheButtonsOverTheWorldAndOverTheBars) {
  game::Unit* hero = Hero();
  hero->go->transform.setPosition(kArena);
  game::Unit& mon = StandingMonster("slime", kArena + Vec3{0.9f, 0, 0});
  mon.canCorpse(true);
  // One health point left, so the hero's next blow kills and leaves the corpse whose buttons are
  // compared below.
  mon.curHp = 1;
  // The loop asks this entity, not mon, whether the monster lives, since mon should not be read
  // after the death.
  const ecs::Entity killed = mon.entity;
  for (int frame = 0; frame < 600 && killed.IsAlive(); ++frame)
    Step();
  ASSERT_FALSE(killed.IsAlive());
  game::Unit& next = StandingMonster("man", kArena + Vec3{0.9f, 0, 0});  // where the corpse lies
  const ecs::Entity struck = next.entity;
  for (int frame = 0; frame < 300 && next.curHp == next.MaxHp(); ++frame)
    Step();
  // The struck monster must outlive the blow, as its bar is one of the two expected at the end.
  ASSERT_TRUE(struck.IsAlive());
  ASSERT_GE(HudOf().numbersShowing(), 1);

  std::vector<engine::ui::Canvas*> order;
  engine::ui::RootCanvases(scene, order);
  // Gives a thing's place in the drawing order: it climbs the parents until one is a root canvas
  // and returns that canvas's index, or -1 when it hangs under none.
  const auto at = [&](const engine::GameObject& go) {
    for (size_t i = 0; i < order.size(); ++i)
      for (const engine::GameObject* up = &go; up != nullptr; up = up->parent())
        if (&order[i]->gameObject() == up) return static_cast<int>(i);
    return -1;
  };
  // The highest place among the shown numbers. Bars at 0 and 1, a number at 2 and buttons at 3
  // would pass.
  int lastNumber = -1;
  for (const auto& n : HudOf().numbers)
    if (game::HudMoments::Shown(*n)) lastNumber = std::max(lastNumber, at(n->gameObject()));
  ASSERT_GE(lastNumber, 0);
  int buttons = 0;
  int bars = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const engine::ui::Canvas& c = *order[i];
    if (c.renderMode != engine::ui::RenderMode::kWorldSpace) continue;
    if (c.gameObject().GetBehaviourInChildren<engine::ui::Button>() != nullptr) {
      ++buttons;
      EXPECT_GT(static_cast<int>(i), lastNumber) << c.gameObject().name << " is drawn first";
    }
    if (c.gameObject().GetBehaviour<game::UnitUI>() != nullptr) {
      ++bars;
      EXPECT_LT(static_cast<int>(i), lastNumber) << c.gameObject().name << " is drawn over it";
    }
  }
  // These counts keep the loop from passing merely because it met no buttons or bars.
  EXPECT_GE(buttons, 1) << "the corpse's buttons";
  EXPECT_GE(bars, 2) << "the hero's and the monster's";
}

TEST_F(Moments, SwitchedOffThereAreNoNumbers) {
  game::GameSettings::SetDamageNumbers(false);
  // A blow must really have landed, or the absence of numbers would prove nothing.
  ASSERT_GE(FirstHit(), 0);
  EXPECT_EQ(HudOf().numbersShowing(), 0);
}

TEST_F(Moments, AFallenHerosBarReadsZeroWhileHeLiesInTheDungeon) {
  startup->systems->Find<game::GenPortalSystem>()->Generate();
  Step(5);
  // Read before the blow, because Hero() gives null once he has fallen.
  const int max = Hero()->MaxHp();
  game::CreateDamage(*startup->world, Hero()->entity, Hero()->entity, 1000000);
  // Half a second, within the two seconds he lies there before the way home.
  Step(30);
  ASSERT_EQ(Hero(), nullptr);
  const engine::ui::Text* label = RefsOf(*startup).hudPlayerHpBar->_countLabel.Get();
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
  // Taken before the packs die, so the banner's sum can be worked out: from 40 to 55 gold it would
  // read "+15 gold".
  const int gold = Gold();
  auto& spawners = *startup->systems->Find<game::SpawnerSystem>();
  for (const auto& s : level.spawners)
    for (const ecs::Entity e : spawners.GetSpawnerUnits(*s))
      game::CreateDamage(*startup->world, Hero()->entity, e, 1000000);
  Step(3);
  ASSERT_TRUE(hud.banner->gameObject().activeInHierarchy());
  EXPECT_EQ(hud.banner->text,
            "Dungeon cleared!\n+" + std::to_string(Gold() - gold) + " gold\nNext: Level 4");
  // Without this, a banner of "+0 gold" would match the text above as well.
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
  const auto* label =
      RefsOf(*startup).buffButton->gameObject().GetBehaviourInChildren<engine::ui::Text>();
  EXPECT_EQ(label->text, "Buff");
  EXPECT_FALSE(rig->buff->activeSelf());
  hero->EnableBuff();
  Step(2);
  EXPECT_TRUE(rig->buff->activeSelf());
  // Two frames in, slightly under 300 seconds remain, so the label does not cut the fraction off.
  // After 61 more, about 298.95 remain and it reads 4:59, where cutting would give 4:58.
  EXPECT_EQ(label->text, "5:00");
  Step(61);
  EXPECT_EQ(label->text, "4:59");
  // Less than one frame's length, so the buff runs out in the next step without playing five
  // minutes.
  hero->buffTimer = 0.01f;
  Step(2);
  EXPECT_FALSE(rig->buff->activeSelf());
  EXPECT_EQ(label->text, "Buff");
}

}  // namespace
}  // namespace live
