// The hero window and the HUD in the running game, clicked through the real input path.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/scroll_rect.h"
#include "game/hud/ui_system.h"
#include "game/interface/donate_shop_ui.h"
#include "game/interface/player_window.h"
#include "game/interface/scene_refs.h"
#include "game/interface/ui_hp_bar.h"
#include "game/interface/wallet_ui.h"
#include "game/scene/game_scene.h"
#include "game/units/definitions.h"
#include "game/units/ids.h"
#include "game/units/wallet.h"
#include "game/world/action_on_map.h"
#include "live_game.h"

namespace {

using engine::ui::Button;

// Each test gets a fresh game from LiveGame. A buy, an upgrade or an equip rebuilds the rows, so a
// row reference is good only until the next Press and must then be looked up again with Row.
class HeroWindowTest : public live::LiveGame {
 protected:
  game::PlayerWindow& window() const { return *RefsOf(*startup).playerWindow; }

  // Writes straight into the wallet without telling an open window, so the tests set the gold
  // before Open, or step a frame before reading the HUD.
  void SetGold(int amount) { factory->playerWallet->dict.At(game::WalletId::gold) = amount; }

  void Open() {
    Click(ButtonNamed("HeroButton"));
    Step(2);  // the opening marks the hero; the next run rebuilds the rows
  }

  // Rows in inventory order, without the ones a rebuild is throwing away.
  std::vector<game::PlayerItemWidget*> Rows() const {
    std::vector<game::PlayerItemWidget*> rows;
    const engine::GameObject& list = *window().itemList;
    for (int i = 0; i < list.childCount(); ++i)
      if (!list.child(i).destroyed())
        if (auto* row = list.child(i).GetBehaviour<game::PlayerItemWidget>()) rows.push_back(row);
    return rows;
  }
  // The label text of a row is matched against the item id. The throw ends the test where the row
  // is missing, since a reference cannot stand for "none".
  game::PlayerItemWidget& Row(std::string_view id) const {
    for (game::PlayerItemWidget* row : Rows())
      if (row->name->text == id) return *row;
    ADD_FAILURE() << "no row " << id;
    throw std::runtime_error("no row");
  }
  // The item definition the game itself works on, not a copy: tests read sold, equipped and level
  // from it, and may set them before the window opens.
  game::ItemSo& So(std::string_view id) const { return *factory->OriginalItemSo(id); }
  // Clicks and lets the rebuild through.
  void Press(Button& button) {
    // Click takes the button's position before it runs a frame, so it does no harm that the press
    // throws the button's own row away.
    Click(button);
    Step(2);
  }
  // Tells whether the button is on screen, not whether it can be pressed: a price too high still
  // shows, with interactable false.
  static bool Shows(const Button& b) { return b.gameObject().activeInHierarchy(); }
  static std::string PriceOf(const Button& b) {
    return b.gameObject().GetBehaviourInChildren<engine::ui::Text>(true)->text;
  }
};

TEST_F(HeroWindowTest, OpensFromTheHudStopsTimeAndClosesWithItsButton) {
  Open();
  EXPECT_TRUE(window().gameObject().activeSelf());
  // Only the game's time stands still. Frames go on running, which is why the Close button below
  // still answers.
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(Rows().size(), 24u) << "a row per item";
  EXPECT_EQ(window().slots.size(), 2u);
  EXPECT_EQ(window().stats->text,
            "Hp: 200/200\nDmg: " + game::FloatText(Hero()->SumStat("dmg")) + "\n");

  Press(ButtonNamed("Close"));
  EXPECT_FALSE(window().gameObject().activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(HeroWindowTest, TheArmoryOpensItWhenTheHeroStandsThereAndPressesE) {
  // Found by the event it raises, so the test does not depend on the object's name or place on the
  // map.
  const game::ActionOnMap* armory = nullptr;
  for (const game::ActionOnMap* a : scene.FindObjectsOfType<game::ActionOnMap>())
    if (std::find(a->events.begin(), a->events.end(), "open_hero_window") != a->events.end())
      armory = a;
  ASSERT_NE(armory, nullptr) << "the home map has an armory";
  // The hero is put on the spot and given two frames there before the key, so that the game has
  // seen him arrive. Only the release of E is fed, and that is enough to open the window.
  Hero()->go->transform.setPosition(armory->transform().position());
  Step(2);
  KeyUp(engine::Key::kE);
  Step(2);
  EXPECT_TRUE(window().gameObject().activeSelf());
  EXPECT_EQ(Rows().size(), 24u);
}

TEST_F(HeroWindowTest, AnItemNotAffordableShowsAsASilhouetteWithADisabledPrice) {
  // One short of the armour's price of 200, the closest amount that must still be refused.
  SetGold(199);
  Open();
  game::PlayerItemWidget& armour = Row("slime");
  EXPECT_EQ(armour.icon->color, (engine::Color{0, 0, 0, 1}));
  EXPECT_TRUE(Shows(*armour.buy));
  EXPECT_FALSE(armour.buy->interactable);
  EXPECT_EQ(PriceOf(*armour.buy), "200");
  EXPECT_FALSE(Shows(*armour.upgrade));
  EXPECT_FALSE(armour.equip->interactable);
  EXPECT_EQ(PriceOf(*Row("bass").buy), "1.6k");

  Press(*armour.buy);  // disabled: nothing happens
  // Both sides of the purchase are checked: neither the item nor the gold may change.
  EXPECT_FALSE(So("slime").sold);
  EXPECT_EQ(Gold(), 199);
}

TEST_F(HeroWindowTest, BuyUpgradeEquipAndUnequipThroughTheWindow) {
  SetGold(5000);
  Open();
  // The new player's first weapon is worn: green, in the weapon slot.
  game::PlayerItemWidget* first = &Row("tool_slime");
  EXPECT_EQ(first->equip->image->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(window().slots[0]->icon->sprite, So("tool_slime").icon);
  EXPECT_FALSE(window().slots[1]->btn->interactable) << "nothing in the second slot";

  // From here on the pointer in first is stale, because the rebuild replaces the rows; the checks
  // below ask Row again.
  Press(*Row("bow_slime").buy);
  EXPECT_TRUE(So("bow_slime").sold);
  EXPECT_EQ(Gold(), 5000 - 400);
  game::PlayerItemWidget& bow = Row("bow_slime");
  EXPECT_EQ(bow.icon->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_FALSE(Shows(*bow.buy));
  ASSERT_TRUE(Shows(*bow.upgrade));
  EXPECT_EQ(bow.upgradeText->text, "lv1\n80");

  Press(*bow.upgrade);
  EXPECT_EQ(So("bow_slime").level, 2);
  // 5000 - 400 leaves 4600 after the purchase, and the 80 shown on the level 1 button brings it to
  // 4520.
  EXPECT_EQ(Gold(), 5000 - 400 - 80);
  EXPECT_EQ(Row("bow_slime").upgradeText->text, "lv2\n160");

  // The first weapon is not taken off beforehand: wearing the bow must replace it in the same
  // slot, turning its button from green to white.
  Press(*Row("bow_slime").equip);
  EXPECT_EQ(Row("bow_slime").equip->image->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(Row("tool_slime").equip->image->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(window().slots[0]->icon->sprite, So("bow_slime").icon);
  // Looks past the window at the hero himself: the item in his hand must point to the very same
  // definition, not to an equal one.
  EXPECT_EQ(Hero()->handItem.Get<game::ItemComponent>().value.so,
            factory->OriginalItemSo("bow_slime"));

  Press(*window().slots[0]->btn);  // the slot takes it off
  EXPECT_FALSE(So("bow_slime").equipped);
  EXPECT_FALSE(window().slots[0]->btn->interactable);
  EXPECT_FALSE(window().slots[0]->icon->enabled) << "an empty slot draws no icon";
  EXPECT_EQ(Row("bow_slime").equip->image->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(HeroWindowTest, EachCaptionedSlotShowsTheWornItemOfItsKind) {
  // The return type is spelled out because a plain lambda would deduce a value and try to copy the
  // slot.
  const auto slot = [this](std::string_view name) -> game::EquipSlot& {
    for (const engine::Ref<game::EquipSlot>& s : window().slots)
      if (s->gameObject().name == name) return *s;
    ADD_FAILURE() << "no slot " << name;
    throw std::runtime_error("no slot");
  };
  // A null item asks for an empty slot. Button and icon must agree in both cases, so a slot that
  // has lost its icon but can still be pressed counts as neither empty nor filled.
  const auto shows = [&](std::string_view name, const char* item) {
    const game::EquipSlot& s = slot(name);
    return item == nullptr ? !s.btn->interactable && !s.icon->enabled
                           : s.btn->interactable && s.icon->sprite == So(item).icon;
  };
  SetGold(5000);
  Open();
  // The armour stands before the weapons in the list, and is bought after the first one.
  Press(*Row("slime").buy);
  Press(*Row("slime").equip);
  EXPECT_TRUE(shows("WeaponSlot", "tool_slime"));
  EXPECT_TRUE(shows("ArmorSlot", "slime"));

  // With a single item left, slots filled merely in list order would move the armour into the
  // weapon's place. It has to stay under its own caption.
  Press(*slot("WeaponSlot").btn);  // only the armour is worn now
  EXPECT_FALSE(So("tool_slime").equipped);
  EXPECT_TRUE(So("slime").equipped);
  EXPECT_TRUE(shows("WeaponSlot", nullptr));
  EXPECT_TRUE(shows("ArmorSlot", "slime"));

  Press(*Row("bow_slime").buy);
  Press(*Row("bow_slime").equip);
  EXPECT_TRUE(shows("WeaponSlot", "bow_slime"));
  // The reverse case: the click must take off the item of this slot's kind, not simply the first
  // worn one.
  Press(*slot("ArmorSlot").btn);  // the armour's slot takes the armour off
  EXPECT_FALSE(So("slime").equipped);
  EXPECT_TRUE(So("bow_slime").equipped);
  EXPECT_TRUE(shows("WeaponSlot", "bow_slime"));
  EXPECT_TRUE(shows("ArmorSlot", nullptr));
}

TEST_F(HeroWindowTest, TwoFingersInOneFrameBuyAndUpgradeOnce) {
  // Exactly one purchase at 200 and one upgrade at 40, so a second charge would show as a wrong
  // balance.
  SetGold(200 + 40);
  Open();
  // Both fingers lift in the same frame, so the second click arrives before the rows are rebuilt
  // and the buy button is gone. Paying twice would leave 240 - 400 = -160.
  TwoFingers(*Row("slime").buy, *Row("slime").buy);
  Step();
  EXPECT_TRUE(So("slime").sold);
  EXPECT_EQ(Gold(), 40) << "paid once";
  game::PlayerItemWidget& armour = Row("slime");
  ASSERT_TRUE(armour.upgrade->interactable);
  // The same race on the upgrade: the level must go from 1 to 2, not 3, and the 40 gold to 0, not
  // -40.
  TwoFingers(*armour.upgrade, *armour.upgrade);
  Step();
  EXPECT_EQ(So("slime").level, 2) << "one level for one price";
  EXPECT_EQ(Gold(), 0);
}

TEST_F(HeroWindowTest, AnUpgradeNeverPaysThePlayerNorRaisesPastTheHighestLevel) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int level, gold;
    bool offered;
    int levelAfter, goldAfter;
  };
  // In the first case the gold stays at 100 while the level rises from -5 to -4. In the second the
  // whole of kMax is spent, so the price was exactly kMax and did not overflow into a negative
  // number that would add gold.
  const Case cases[] = {
      {-5, 100, true, -4, 100},         // below 1: free, not paid for
      {kMax - 1, kMax, true, kMax, 0},  // the price stops at the limit
      {kMax, kMax, false, kMax, kMax},  // the highest level is the last
  };
  // Marked as owned directly, so that the row offers an upgrade without a purchase that would
  // disturb the gold of the cases.
  So("slime").sold = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Level and gold change while the window is shut; the Open that follows builds the rows from
    // them. That is why the loop closes the window at its end.
    So("slime").level = c.level;
    SetGold(c.gold);
    Open();
    EXPECT_EQ(Row("slime").upgrade->interactable, c.offered);
    // Pressed even when it is not offered: in the last case the click must leave level and gold as
    // they were.
    Press(*Row("slime").upgrade);
    EXPECT_EQ(So("slime").level, c.levelAfter);
    EXPECT_EQ(Gold(), c.goldAfter);
    Press(ButtonNamed("Close"));
  }
}

TEST_F(HeroWindowTest, TheListScrollsByDragAndByTheWheel) {
  Open();
  auto* list = window().itemList->parent()->GetBehaviour<engine::ui::ScrollRect>();
  ASSERT_NE(list, nullptr);
  // Lays the canvas out by hand so that the scroll range is measured with the new rows in place.
  engine::ui::Layout(scene, {540, 960});
  ASSERT_GT(list->maxScroll(), 2000) << "24 rows are taller than a phone";
  const engine::Vec2 middle{270, 400};
  Wheel(middle, -3);  // towards the player: further down the list
  Step();
  // Three notches give 180, so one notch is 60 pixels.
  EXPECT_FLOAT_EQ(list->scrollOffset(), 180);
  MouseDown(middle);
  Step();
  // Screen y points up, so +120 pulls the content upwards and adds to the offset: 180 + 120 = 300.
  // The release is at the same point and adds nothing.
  MouseMove(middle + engine::Vec2{0, 120});
  Step();
  MouseUp(middle + engine::Vec2{0, 120});
  Step();
  EXPECT_FLOAT_EQ(list->scrollOffset(), 300) << "dragging up shows what is below";
  // At 60 a notch this asks for 6000 upwards with only 300 to go, so the offset must stop at 0.
  Wheel(middle, 100);
  Step();
  EXPECT_EQ(list->scrollOffset(), 0) << "clamped at the top";
}

TEST_F(HeroWindowTest, TheHudShowsGoldMinionsEnemiesAndTheHerosBar) {
  SetGold(1234);
  Step();
  game::WalletUI& wallet = *RefsOf(*startup).WalletUi;
  EXPECT_EQ(wallet.slotMap.at("gold")->text->text, "1234");
  EXPECT_EQ(wallet.slotMap.at("pet")->text->text, "0/10");
  game::UISystem& ui = *startup->_uiSystem;
  // Without this, a home with no enemies would pass the next check with a plain "0".
  ASSERT_GT(ui.NotPlayerBotsCount(), 0) << "the home packs";
  EXPECT_EQ(wallet.slotMap.at("enemy")->text->text, std::to_string(ui.NotPlayerBotsCount()));
  EXPECT_TRUE(wallet.slotMap.at("enemy")->gameObject().activeSelf());
  EXPECT_EQ(RefsOf(*startup).hudPlayerHpBar->_countLabel->text, "200 / 200");
  EXPECT_EQ(RefsOf(*startup).buyRandomMobPrice->text, "1");
}

TEST_F(HeroWindowTest, TheMinimapOpensByKeyAndButtonAndTheStickMovesItsPoint) {
  engine::FollowCamera& camera = *RefsOf(*startup).camera;
  const float near = camera.orthographicSize;
  game::UISystem& ui = *startup->_uiSystem;
  // If the two keys each switched the map, they would cancel out and leave it shut. One frame must
  // count as one switch.
  KeyUp(engine::Key::kN);
  KeyUp(engine::Key::kM);
  Step();
  EXPECT_TRUE(ui.minimapEnabled) << "N and M in one frame leave it on";
  EXPECT_EQ(camera.orthographicSize, 70);
  KeyUp(engine::Key::kN);
  Step();
  EXPECT_FALSE(ui.minimapEnabled);
  EXPECT_EQ(camera.orthographicSize, near);
  Click(ButtonNamed("MinimapButton"));
  EXPECT_TRUE(ui.minimapEnabled);

  const engine::Vec3 start = RefsOf(*startup).minimapTarget->transform.position();
  MouseDown({270, 500});  // above the privacy sheet of a first start
  Step();
  MouseMove({360, 500});
  Step(30);
  EXPECT_GT(RefsOf(*startup).minimapTarget->transform.position().x, start.x + 10)
      << "60 times the stick";
  // Let go before the next click, which uses the same mouse button.
  MouseUp({360, 500});
  Click(ButtonNamed("MinimapButton"));
  EXPECT_FALSE(ui.minimapEnabled);
}

TEST_F(HeroWindowTest, WhileTheMapIsOpenTheStickPansItAndTheHeroStands) {
  // A reference, so each position() below reads where the camera is at that moment, while hero and
  // view are copies from before the drag.
  const engine::Transform& eye = RefsOf(*startup).camera->transform();
  // Holds the stick for 30 frames, long enough for a clear movement, then runs one more frame so
  // that the release is felt.
  const auto drag = [this](engine::Vec2 by) {
    const engine::Vec2 from{270, 500};  // above the privacy sheet of a first start
    MouseDown(from);
    Step();
    MouseMove(from + by);
    Step(30);
    MouseUp(from + by);
    Step();
  };
  Click(ButtonNamed("MinimapButton"));
  ASSERT_TRUE(startup->_uiSystem->minimapEnabled);
  const engine::Vec3 hero = Hero()->go->transform.position();
  const engine::Vec3 view = eye.position();
  drag({90, -40});
  const engine::Vec3 point = RefsOf(*startup).minimapTarget->transform.position();
  EXPECT_GT(point.x, view.x + 10) << "60 times the stick, to the right";
  EXPECT_LT(point.y, view.y - 3) << "and down";
  EXPECT_NEAR(eye.position().x, point.x, 0.01) << "the map follows its point";
  EXPECT_NEAR(eye.position().y, point.y, 0.01);
  EXPECT_NEAR(engine::Vec3::Distance(Hero()->go->transform.position(), hero), 0, 0.01)
      << "the hero stands";

  Click(ButtonNamed("MinimapButton"));
  ASSERT_FALSE(startup->_uiSystem->minimapEnabled);
  Step();
  EXPECT_NEAR(eye.position().x, Hero()->go->transform.position().x, 0.01) << "back on the hero";
  EXPECT_NEAR(eye.position().y, Hero()->go->transform.position().y, 0.01);
  // The same stick as before, now with the map shut: it has to move the hero instead of the point.
  drag({90, 0});
  EXPECT_GT(Hero()->go->transform.position().x, hero.x + 1) << "the stick walks him again";
}

TEST_F(HeroWindowTest, TheDebugPanelIsHiddenUnlessAskedForAndItsButtonsWork) {
  engine::GameObject& panel = RefsOf(*startup).DonateShopUi->gameObject();
  EXPECT_FALSE(panel.activeInHierarchy()) << "a player's game shows no debug panel";
  // Switched on by hand, since its buttons can be clicked only while the panel is shown.
  panel.SetActive(true);
  SetGold(5);
  Click(ButtonNamed("gold"));
  EXPECT_EQ(Gold(), 15) << "the currency shop gives 10";
  // Well below his full 200, so that the heal has something to restore.
  Hero()->curHp = 20;
  Click(ButtonNamed("HealHero"));
  EXPECT_EQ(Hero()->curHp, Hero()->MaxHp());
}

}  // namespace
