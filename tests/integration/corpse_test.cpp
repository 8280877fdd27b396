// Corpses in the running game: a monster slain by the hero leaves one, and its buttons answer a
// finger through the event system and the camera, as on the phone.

#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game/combat/unit_system.h"
#include "game/corpses/corpse_component.h"
#include "game/corpses/corpse_system.h"
#include "live_game.h"

namespace live {
namespace {

using engine::Vec2;
using engine::Vec3;

// Far from the home location's packs, so that only the units a test places take part.
constexpr Vec3 kArena{300, 300, 0};
constexpr Vec2 kCanvas{540, 960};
// A standing monster there is within the hero's reach: he strikes it by himself.
constexpr Vec3 kInReach{0.9f, 0, 0};

class Corpses : public LiveGame {
 protected:
  // Where a button over the world is on the screen, through the camera that shows it.
  [[nodiscard]] Vec2 OnScreen(const engine::ui::Button& button) {
    engine::ui::Layout(scene, kCanvas);
    const engine::Rect r =
        button.gameObject().GetBehaviour<engine::ui::RectTransform>()->worldRect();
    const auto* camera = scene.FindObjectOfType<engine::Camera>();
    return camera->WorldToScreen({r.x + r.w / 2, r.y + r.h / 2, 0}, kCanvas);
  }
  /// A press and release in the middle of a button over the world, one frame each.
  void Tap(const engine::ui::Button& button) {
    const Vec2 at = OnScreen(button);
    MouseDown(at);
    Step();
    // So the press does not take the stick.
    EXPECT_TRUE(engine::ui::EventSystem::current()->IsPointerOverGameObject());
    MouseUp(at);
    Step();
  }
  [[nodiscard]] int CorpseCount() const { return FilterOf<game::CorpseComponent>().Count(); }
};

TEST_F(Corpses, AMonsterTheHeroSlaysLeavesACorpseThatATapOnTameMakesHisMinion) {
  game::Unit* hero = Hero();
  ASSERT_NE(hero, nullptr);
  hero->go->transform.setPosition(kArena);
  game::Unit& mon = StandingMonster("slime", kArena + kInReach);
  mon.canCorpse(true);  // as a pack's first minions are
  mon.curHp = 1;
  const ecs::Entity monEntity = mon.entity;
  const int corpsesBefore = CorpseCount();
  for (int frame = 0; frame < 600 && monEntity.IsAlive(); ++frame)
    Step();
  ASSERT_FALSE(monEntity.IsAlive()) << "the hero strikes whatever is in his reach";
  ASSERT_EQ(CorpseCount(), corpsesBefore + 1);
  auto& corpses = FilterOf<game::CorpseComponent>();
  const ecs::Entity corpseEntity = corpses.GetEntity(corpses.Count() - 1);
  const game::Corpse& corpse = *corpseEntity.Get<game::CorpseComponent>().value;
  EXPECT_EQ(corpse.unitId, "slime");
  Step(30);  // the camera has settled on the hero, the corpse lies beside him

  auto& units = *startup->systems->Find<game::UnitSystem>();
  const size_t before = units.GetCommonMinions(*hero).size();
  const Vec2 at = OnScreen(*corpse.tameBtn);
  EXPECT_GT(at.x, 0);
  EXPECT_LT(at.x, kCanvas.x);
  EXPECT_GT(at.y, 0);
  EXPECT_LT(at.y, kCanvas.y);
  const Vec3 heroAt = hero->go->transform.position();
  Tap(*corpse.tameBtn);

  EXPECT_FALSE(corpseEntity.IsAlive()) << "the tamed corpse is gone";
  const game::UnitList minions = units.GetCommonMinions(*hero);
  ASSERT_EQ(minions.size(), before + 1);
  const game::Unit& minion = *minions.back();
  EXPECT_EQ(minion.so->name, "slime");
  EXPECT_EQ(minion.team, hero->team);
  EXPECT_EQ(minion.curHp, minion.MaxHp());
  EXPECT_NEAR(minion.go->transform.position().x, heroAt.x + 1, 0.5f);
  EXPECT_NEAR(minion.go->transform.position().y, heroAt.y + 1, 0.5f);
  EXPECT_EQ(startup->systems->Find<game::CorpseSystem>()->corpsesTamed, 1);
}

TEST_F(Corpses, ATapOnLootTakesTheCorpseAndATapBesideItDoesNothing) {
  game::Unit* hero = Hero();
  ASSERT_NE(hero, nullptr);
  hero->go->transform.setPosition(kArena);
  game::Unit& mon = StandingMonster("bee", kArena + kInReach);
  mon.canCorpse(true);
  mon.curHp = 1;
  mon.so->wallet->dict.At(game::WalletId::gem) = 4;
  for (int frame = 0; frame < 600 && CorpseCount() == 0; ++frame)
    Step();
  ASSERT_EQ(CorpseCount(), 1);
  const ecs::Entity corpseEntity = FilterOf<game::CorpseComponent>().GetEntity(0);
  const game::Corpse& corpse = *corpseEntity.Get<game::CorpseComponent>().value;
  Step(30);
  const int gems = factory->playerWallet->dict.At(game::WalletId::gem);

  // Well above the buttons, on the floor: a tap there is a touch of the stick.
  const Vec2 below = OnScreen(*corpse.gemBtn) + Vec2{0, 200};
  MouseDown(below);
  Step();
  EXPECT_FALSE(engine::ui::EventSystem::current()->IsPointerOverGameObject());
  MouseUp(below);
  Step();
  EXPECT_TRUE(corpseEntity.IsAlive());

  Tap(*corpse.gemBtn);
  EXPECT_FALSE(corpseEntity.IsAlive());
  EXPECT_EQ(factory->playerWallet->dict.At(game::WalletId::gem), gems + 4);
}

}  // namespace
}  // namespace live
