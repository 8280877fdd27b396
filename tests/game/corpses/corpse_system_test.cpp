/*
 * Follows a corpse from the kill that leaves it to its end by timeout, removal, taming or
 * collecting. Slay kills a marked monster through the ordinary hit and frame path and returns the
 * corpse's entity; the tests then press the corpse's buttons or call the corpse system directly,
 * and read the outcome from the unit system, the wallets, the popups, the sounds and the log. A
 * press takes effect at once, so results are mostly read before the next Frame. State that setup
 * also touches, such as the hero's UpdateUIComponent, is cleared or noted just before the press,
 * so that a change can only come from it.
 */
#include "game/corpses/corpse_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../combat/combat_fixture.h"
#include "engine/core/log.h"
#include "game/combat/corpse_maker.h"
#include "game/interface/popup.h"
#include "game/interface/scene_refs.h"
#include "game/interface/wallet_item_ui.h"
#include "game/interface/wallet_ui.h"
#include "game/scene/game_scene.h"
#include "game/units/spawner.h"

namespace game::testing {
namespace {

using engine::Vec3;

class CorpseSystemTest : public CombatFixture {
 protected:
  CorpseSystemTest() : corpses(*startup->systems->Find<CorpseSystem>()) {
    // The HUD's "pet" counter, the only one: a "play" in the log is its animation.
    engine::GameObject& bar = scene.CreateObject("wallet");
    bar.AddChild("pet").AddBehaviour<WalletItemUI>();
    // A refused tame animates the counter reached through this reference, which is how the tests
    // see the refusal.
    RefsOf(*startup).WalletUi = bar.AddBehaviour<WalletUI>();
  }

  // A marked monster of `id` at `level` slain at `at` by a monster of another team; returns its
  // corpse's entity.
  ecs::Entity Slay(const char* id, int level = 1, Vec3 at = kArena + Vec3{3, 0, 0}) {
    // Without its bot rules the monster stays where it is put, so the corpse's position can be
    // foretold.
    const ecs::Entity e = factory->CreateMon(id, level);
    e.Del<BotComponent>();
    Unit& mon = UnitOf(e);
    mon.go->transform.setPosition(at);
    mon.canCorpse(true);
    // The hook runs before the hit because the corpse takes over the unit's own wallet: amounts
    // set here are what the corpse will hold.
    if (prepare) prepare(mon);
    const Unit& killer = Mon("man", kArena + Vec3{0, 30, 0}, 2);
    Hit(killer, mon, 1000000);
    Frame();
    EXPECT_FALSE(e.IsAlive());
    // The killer is removed so that it does not turn up in later unit counts.
    units.DestroyUnit(killer.entity);
    auto& all = FilterOf<CorpseComponent>();
    // The last entry of the filter is taken as the newest corpse, so older ones may still be lying
    // about. When no corpse was left, an empty entity is returned.
    return all.Count() == 0 ? ecs::Entity() : all.GetEntity(all.Count() - 1);
  }
  static Corpse& CorpseOf(ecs::Entity e) { return *e.Get<CorpseComponent>().value; }
  [[nodiscard]] int Corpses() const { return FilterOf<CorpseComponent>().Count(); }
  [[nodiscard]] int PetAnimations(const engine::log::Capture& log) const {
    const auto lines = log.Texts(engine::log::Level::kDebug);
    return static_cast<int>(std::count(lines.begin(), lines.end(), "play"));
  }
  // Companions alternate between two kinds, starting with the bee: three of them are bee, slime,
  // bee.
  void AddMinions(Unit& hero, int common, int companions) {
    for (int i = 0; i < common; ++i)
      factory->CreateMinion("man", hero, 1);
    for (int i = 0; i < companions; ++i)
      factory->CreateGermon(hero, *factory->germons->Find(i % 2 ? "slime" : "bee"), 1);
  }

  CorpseSystem& corpses;
  // Optional last change to the monster before Slay kills it. It stays set for later calls until
  // it is replaced.
  std::function<void(Unit&)> prepare;
};

TEST_F(CorpseSystemTest, ASlainMarkedMonsterLeavesItsCorpseWhereItFell) {
  EXPECT_EQ(damage.corpseSystem, static_cast<CorpseMaker*>(&corpses))
      << "the damage system reaches the corpse system through the pipeline";
  // The unit is gone when Slay returns, so its purse is caught beforehand to compare the pointers.
  std::shared_ptr<Wallet> purse;
  prepare = [&](Unit& mon) { purse = mon.so->wallet; };
  const Vec3 at = kArena + Vec3{2.5f, -1.25f, 0};
  const ecs::Entity e = Slay("slime_red", 4, at);
  ASSERT_EQ(Corpses(), 1);
  const Corpse& corpse = CorpseOf(e);
  EXPECT_EQ(corpse.unitId, "slime_red");
  EXPECT_EQ(corpse.unitLevel, 4);
  EXPECT_EQ(corpse.wallet, purse) << "the dead unit's own purse, kept past its death";
  EXPECT_FLOAT_EQ(corpse.destroyTimer, 120.0f);
  EXPECT_EQ(corpse.transform().position(), at);
  EXPECT_NE(corpse.gameObject().scene(), nullptr);
  // Having no parent, the corpse does not go when the dead unit's object is destroyed.
  EXPECT_EQ(corpse.gameObject().parent(), nullptr);
  EXPECT_EQ(corpse.body->sprite, sprites.Find("corpse_slime_red")) << "the kind's own remains";
  EXPECT_EQ(corpse.tameIcon->sprite, sprites.Find("slime_red_idle_0"));
  // One listener each, so that one press acts once.
  EXPECT_EQ(corpse.tameBtn->listenerCount(), 1);
  EXPECT_EQ(corpse.gemBtn->listenerCount(), 1);

  // A kind that our art has no remains or figure for lies as the generic corpse.
  Unit& stranger = Mon("man", kArena);
  // Pictures are found by the kind's name, and no sprite exists under this one.
  stranger.so->name = "stranger";
  // Called directly, without a death, so the unit lives on and is removed by hand below.
  corpses.CreateCorpse(stranger);
  ASSERT_EQ(Corpses(), 2);
  const Corpse& generic = CorpseOf(FilterOf<CorpseComponent>().GetEntity(1));
  EXPECT_EQ(generic.body->sprite, sprites.Find("corpse"));
  EXPECT_FALSE(generic.tameIcon->gameObject().activeSelf());
  units.DestroyUnit(stranger.entity);

  // An unmarked one leaves nothing.
  const ecs::Entity plain = factory->CreateMon("slime", 1);
  plain.Del<BotComponent>();
  const Unit& killer = Mon("man", kArena + Vec3{0, 30, 0}, 2);
  Hit(killer, UnitOf(plain), 1000000);
  Frame();
  EXPECT_EQ(Corpses(), 2);
}

TEST_F(CorpseSystemTest, ACorpseLeftAloneGoesWithItsEntityAfterTwoMinutes) {
  const ecs::Entity e = Slay("slime");
  // A Ref, unlike a plain reference, can still be asked after the object is gone.
  const engine::Ref<Corpse> corpse = e.Get<CorpseComponent>().value;
  // Its timer starts with the frame after the death.
  for (int frame = 1; frame < 120 * 60; ++frame)
    Frame();
  // Two minutes are 120 * 60 = 7200 frames and the loop has run 7199 of them, so the next one ends
  // the corpse.
  ASSERT_TRUE(e.IsAlive()) << "a frame short of two minutes";
  EXPECT_TRUE(corpse);
  Frame();
  EXPECT_FALSE(e.IsAlive());
  EXPECT_FALSE(corpse) << "its object goes with it";
  EXPECT_EQ(Corpses(), 0);
}

TEST_F(CorpseSystemTest, DestroyCorpseRemovesTheObjectAndTheEntityOnce) {
  const ecs::Entity e = Slay("slime");
  const engine::Ref<Corpse> corpse = e.Get<CorpseComponent>().value;
  corpses.DestroyCorpse(e);
  // The same handle again with no frame in between: the second call must change nothing.
  corpses.DestroyCorpse(e);
  Frame();
  EXPECT_FALSE(e.IsAlive());
  EXPECT_FALSE(corpse);
  EXPECT_EQ(Corpses(), 0);
}

// The limit counts the hero's ordinary minions only.
TEST_F(CorpseSystemTest, TamingStopsAtTheHerosLimitOfOrdinaryMinions) {
  const struct {
    int common, companions;
    bool tamed;
  } cases[] = {{9, 0, true}, {10, 0, false}, {9, 3, true}, {0, 0, true}, {12, 0, false}};
  // With a limit of 10, nine minions leave room for one more and ten do not. Nine with three
  // companions make twelve followers, yet the tame goes through because companions are left out.
  // Twelve ordinary minions are refused too, so being past the limit counts like being at it.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.common << " minions, " << c.companions << " companions");
    Unit& hero = Hero(kArena + Vec3{-3, 2, 0});
    ASSERT_EQ(hero.MaxMons, 10);
    AddMinions(hero, c.common, c.companions);
    const ecs::Entity e = Slay("hamster");
    Corpse& corpse = CorpseOf(e);
    hero.entity.Del<UpdateUIComponent>();
    const int tamedBefore = corpses.corpsesTamed;
    ClearSounds();
    // The capture starts after the setup, so the lines counted are those of the click.
    engine::log::Capture log;

    corpse.tameBtn->Click();

    const UnitList common = units.GetCommonMinions(hero);
    EXPECT_EQ(static_cast<int>(common.size()), c.common + (c.tamed ? 1 : 0));
    EXPECT_EQ(static_cast<int>(units.GetAllMinions(hero).size()),
              c.common + c.companions + (c.tamed ? 1 : 0));
    EXPECT_EQ(e.IsAlive(), !c.tamed) << "a refused tame leaves the corpse";
    EXPECT_EQ(PetAnimations(log), c.tamed ? 0 : 1);
    EXPECT_EQ(hero.entity.Has<UpdateUIComponent>(), c.tamed);
    EXPECT_EQ(Played("collect_loot"), c.tamed ? 1 : 0);
    EXPECT_EQ(corpses.corpsesTamed, tamedBefore + (c.tamed ? 1 : 0));
    if (c.tamed) {
      // The newest minion is the last of the list.
      const Unit& minion = *common.back();
      EXPECT_EQ(minion.so->name, "hamster");
      EXPECT_EQ(minion.leader, &hero);
      EXPECT_EQ(minion.team, hero.team);
      EXPECT_FALSE(minion.canCorpse()) << "a tamed minion leaves no corpse";
      EXPECT_FALSE(minion.spawner()) << "nor belongs to a pack";
      EXPECT_EQ(minion.go->transform.position(), (hero.go->transform.position() + Vec3{1, 1, 0}));
    }
    Frame();
    units.DestroyPlayer();
    units.DestroyUnit(hero.entity);
    // A refused corpse would otherwise lie on into the next case.
    if (e.IsAlive()) corpses.DestroyCorpse(e);
    Frame();
  }
}

TEST_F(CorpseSystemTest, ACorpseTamesIntoAFreshUnitOfItsKindAndLevelAtFullHitPoints) {
  Unit& hero = Hero();
  const ecs::Entity e = Slay("hedgehog", 7);
  corpses.Tame(e);
  const UnitList minions = units.GetCommonMinions(hero);
  ASSERT_EQ(minions.size(), 1u);
  const Unit& minion = *minions.front();
  EXPECT_EQ(minion.level(), 7);
  EXPECT_EQ(minion.curHp, minion.MaxHp());
  const Unit& fresh = UnitOf(factory->CreateMon("hedgehog", 7));
  EXPECT_EQ(minion.MaxHp(), fresh.MaxHp()) << "the stats of its level";
  // Comparing with level 1 shows that hit points do grow with level; without it the equality above
  // would also hold if level had no effect.
  EXPECT_GT(minion.MaxHp(), UnitOf(factory->CreateMon("hedgehog", 1)).MaxHp());
}

TEST_F(CorpseSystemTest, ACorpseAnswersOnlyItsFirstPress) {
  Unit& hero = Hero();
  prepare = [](Unit& mon) { mon.so->wallet->dict.At(WalletId::gem) = 3; };
  const ecs::Entity e = Slay("bee");
  // Read after the kill, so that whatever the kill itself paid is already included.
  const int gems = hero.wallet().dict.At(WalletId::gem);
  // This reference is used again after the tame has ended the corpse's entity, so no Frame may
  // come between the clicks.
  Corpse& corpse = CorpseOf(e);
  // Two fingers in one frame: the corpse is tamed, so nothing is left to collect or tame again.
  corpse.tameBtn->Click();
  corpse.gemBtn->Click();
  corpse.tameBtn->Click();
  EXPECT_EQ(units.GetCommonMinions(hero).size(), 1u);
  EXPECT_EQ(hero.wallet().dict.At(WalletId::gem), gems);
  EXPECT_EQ(Popups(), 0);
}

// The first popup is asked for 2 above the corpse and each further one 0.5 lower. A currency that
// is skipped takes up no step: with gold left out, gem, green, grey and orange stand at 2, 1.5, 1
// and 0.5, and when gem is a debt, orange moves up to 2.
TEST_F(CorpseSystemTest, CollectingHandsOverEveryCurrencyButGoldWithStackedPopups) {
  struct Shown {
    std::string text;
    std::string_view currency;
    float above;  // where it was asked for, above the corpse
  };
  const struct {
    const char* name;
    std::vector<std::pair<std::string_view, int>> purse;
    std::vector<Shown> popups;
  } cases[] = {
      {"gem, gold and grey",
       {{WalletId::gem, 3}, {WalletId::gold, 5}, {WalletId::grey, 2}},
       {{"+3", WalletId::gem, 2.0f}, {"+2", WalletId::grey, 1.5f}}},
      {"empty", {}, {}},
      {"every currency",
       {{WalletId::gem, 1},
        {WalletId::gold, 9},
        {WalletId::green, 2},
        {WalletId::grey, 3},
        {WalletId::orange, 4}},
       {{"+1", WalletId::gem, 2.0f},
        {"+2", WalletId::green, 1.5f},
        {"+3", WalletId::grey, 1.0f},
        {"+4", WalletId::orange, 0.5f}}},
      {"debts are not paid",
       {{WalletId::gem, -4}, {WalletId::orange, 6}},
       {{"+6", WalletId::orange, 2.0f}}},
  };
  // One hero serves every case and his wallet keeps growing, so each case compares with a copy
  // taken just before the click.
  Unit& hero = Hero();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare = [&](Unit& mon) {
      for (const auto& [id, amount] : c.purse)
        mon.so->wallet->dict.At(id) = amount;
    };
    const ecs::Entity e = Slay("slime", 1, kArena + Vec3{4, -2, 0});
    const Vec3 at = CorpseOf(e).transform().position();
    const Wallet before = hero.wallet();
    hero.entity.Del<UpdateUIComponent>();
    // Popups of earlier cases may still be showing, so this case's own begin at this index.
    const int popupsBefore = Popups();

    CorpseOf(e).gemBtn->Click();

    EXPECT_FALSE(e.IsAlive());
    EXPECT_TRUE(hero.entity.Has<UpdateUIComponent>());
    EXPECT_EQ(hero.wallet().dict.At(WalletId::gold), before.dict.At(WalletId::gold))
        << "gold was paid at the kill";
    for (const auto& [id, amount] : c.purse)
      if (id != WalletId::gold) {
        // A debt of -4 counts as max(-4, 0) = 0: the hero's amount stays as it was.
        EXPECT_EQ(hero.wallet().dict.At(id), before.dict.At(id) + std::max(amount, 0)) << id;
      }
    auto& popups = FilterOf<PopupComponent>();
    ASSERT_EQ(popups.Count() - popupsBefore, static_cast<int>(c.popups.size()));
    for (size_t i = 0; i < c.popups.size(); ++i) {
      const Popup& p = *popups.Get1(popupsBefore + static_cast<int>(i)).value;
      EXPECT_EQ(p.text->text, c.popups[i].text);
      EXPECT_EQ(p.icon->sprite, RefsOf(*startup).WalletSprite(c.popups[i].currency));
      EXPECT_TRUE(p.icon->gameObject().activeSelf());
      EXPECT_FLOAT_EQ(p.timer, 3.0f);
      // A popup stands one unit above the point it is made for.
      EXPECT_FLOAT_EQ(p.transform().position().x, at.x);
      // For the first popup that makes 2 + 1 = 3 above the corpse.
      EXPECT_FLOAT_EQ(p.transform().position().y, at.y + c.popups[i].above + 1);
    }
    Frame();
  }
}

TEST_F(CorpseSystemTest, WithoutAHeroTheButtonsDoNothingAndTheCorpseWaits) {
  prepare = [](Unit& mon) { mon.so->wallet->dict.At(WalletId::gem) = 3; };
  const ecs::Entity e = Slay("bee", 2);
  // The player's wallet belongs to the factory, so it can be read while there is no hero.
  const int gems = factory->playerWallet->dict.At(WalletId::gem);
  const int units_ = FilterOf<UnitComponent>().Count();
  CorpseOf(e).tameBtn->Click();
  CorpseOf(e).gemBtn->Click();
  Frame();
  EXPECT_TRUE(e.IsAlive());
  EXPECT_EQ(FilterOf<UnitComponent>().Count(), units_) << "nobody was tamed";
  EXPECT_EQ(factory->playerWallet->dict.At(WalletId::gem), gems);
  EXPECT_EQ(Popups(), 0);

  // Once the hero is back, the corpse is still there to tame.
  Unit& hero = Hero();
  CorpseOf(e).tameBtn->Click();
  EXPECT_FALSE(e.IsAlive());
  ASSERT_EQ(units.GetCommonMinions(hero).size(), 1u);
  // The corpse has kept the level 2 it was slain at through the refused presses.
  EXPECT_EQ(units.GetCommonMinions(hero).front()->level(), 2);
}

}  // namespace
}  // namespace game::testing
