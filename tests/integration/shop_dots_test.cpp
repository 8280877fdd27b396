// The dots on the HUD's Hero and Pets buttons: shown exactly while the window behind the button
// would take a press on a buy, upgrade or get button, and at once when the purse or the kills
// change.

#include <limits>
#include <stdexcept>

#include "game/interface/germon_window.h"
#include "game/interface/player_window.h"
#include "game/interface/scene_refs.h"
#include "game/interface/shop_dots.h"
#include "game/scene/game_scene.h"
#include "game/units/definitions.h"
#include "game/units/germon.h"
#include "game/units/wallet.h"
#include "live_game.h"

namespace live {
namespace {

class ShopDots : public LiveGame {
 protected:
  [[nodiscard]] bool HeroDot() const {
    return RefsOf(*startup).shopDots->hero->activeInHierarchy();
  }
  [[nodiscard]] bool PetsDot() const {
    return RefsOf(*startup).shopDots->pets->activeInHierarchy();
  }
  void SetGold(int amount) { factory->playerWallet->dict.At(game::WalletId::gold) = amount; }

  // The least gold that buys or upgrades something, as the window's rows price it.
  [[nodiscard]] int CheapestOffer() const {
    int cheapest = std::numeric_limits<int>::max();
    for (const ecs::Entity e : Hero()->inventory) {
      const game::ItemSo& so = *e.Get<game::ItemComponent>().value.so;
      if (!so.sold && so.buyWalletId == game::WalletId::gold)
        cheapest = std::min(cheapest, so.buyPrice);
      if (so.sold) cheapest = std::min(cheapest, so.GetUpgradePrice());
    }
    return cheapest;
  }
  // Whether the open hero window has a buy or upgrade button that takes a press.
  [[nodiscard]] bool HeroWindowOffers() const {
    const engine::GameObject& list = *RefsOf(*startup).playerWindow->itemList;
    for (int i = 0; i < list.childCount(); ++i) {
      if (list.child(i).destroyed()) continue;
      const auto* row = list.child(i).GetBehaviour<game::PlayerItemWidget>();
      for (const engine::Ref<engine::ui::Button>& b : {row->buy, row->upgrade})
        if (b->gameObject().activeSelf() && b->interactable) return true;
    }
    return false;
  }
  [[nodiscard]] bool PetsWindowOffers() const {
    const engine::GameObject& list = *RefsOf(*startup).germonWindow->itemList;
    for (int i = 0; i < list.childCount(); ++i)
      if (!list.child(i).destroyed() &&
          list.child(i).GetBehaviour<game::GermonItemWidget>()->lvlUp->interactable)
        return true;
    return false;
  }
  [[nodiscard]] game::GermonItemWidget& FirstRow() const {
    const engine::GameObject& list = *RefsOf(*startup).germonWindow->itemList;
    for (int i = 0; i < list.childCount(); ++i)
      if (!list.child(i).destroyed()) return *list.child(i).GetBehaviour<game::GermonItemWidget>();
    throw std::runtime_error("no companion row");
  }
  void CloseWindow() {
    Click(ButtonNamed("Close"));
    Step();
  }
};

TEST_F(ShopDots, HeroShowsItFromTheFirstPriceThatTheWindowTakes) {
  Step(2);
  const int price = CheapestOffer();
  ASSERT_LT(price, std::numeric_limits<int>::max());
  for (const int gold : {0, price - 1, price, price + 1, price - 1}) {
    SCOPED_TRACE("gold " + std::to_string(gold));
    SetGold(gold);  // as a kill or the debug shop changes it, with no window open
    Step();
    const bool offered = gold >= price;
    EXPECT_EQ(HeroDot(), offered);
    EXPECT_FALSE(PetsDot());
    Click(ButtonNamed("HeroButton"));
    Step();
    EXPECT_EQ(HeroWindowOffers(), offered) << "the dot follows the window's own buttons";
    CloseWindow();
  }
}

TEST_F(ShopDots, HeroGoesOnceTheGoldIsSpent) {
  Step(2);
  SetGold(CheapestOffer());
  Step();
  ASSERT_TRUE(HeroDot());
  Click(ButtonNamed("HeroButton"));
  Step();
  // What a finger on the first button that takes a press would do.
  const engine::GameObject& list = *RefsOf(*startup).playerWindow->itemList;
  engine::ui::Button* offer = nullptr;
  for (int i = 0; i < list.childCount() && offer == nullptr; ++i) {
    if (list.child(i).destroyed()) continue;
    const auto* row = list.child(i).GetBehaviour<game::PlayerItemWidget>();
    for (const engine::Ref<engine::ui::Button>& b : {row->buy, row->upgrade})
      if (b->gameObject().activeSelf() && b->interactable) offer = b.Get();
  }
  ASSERT_NE(offer, nullptr);
  offer->Click();
  Step(2);
  EXPECT_LT(Gold(), CheapestOffer());
  EXPECT_FALSE(HeroDot()) << "nothing left to take with what remains";
  CloseWindow();
}

TEST_F(ShopDots, PetsShowsItFromTheKillThatGetsACompanionUntilItIsGot) {
  Step(2);
  game::Germon* first = nullptr;
  for (auto& [id, record] : Hero()->germons())
    if (first == nullptr) first = record.get();
  ASSERT_NE(first, nullptr);
  game::Germon& g = *first;
  ASSERT_EQ(g.level(), 0);
  for (const int kills : {0, g.KillsToNextLevel() - 1, g.KillsToNextLevel()}) {
    SCOPED_TRACE("kills " + std::to_string(kills));
    g.kills(kills);
    Step();
    const bool offered = kills >= g.KillsToNextLevel();
    EXPECT_EQ(PetsDot(), offered);
    Click(ButtonNamed("PetsButton"));
    Step();
    EXPECT_EQ(PetsWindowOffers(), offered) << "the dot follows the window's own buttons";
    if (offered) {
      FirstRow().lvlUp->Click();  // get it
      Step(2);
      EXPECT_EQ(g.level(), 1);
      EXPECT_FALSE(PetsWindowOffers());
    }
    CloseWindow();
    EXPECT_FALSE(PetsDot()) << "nothing more to get or level";
  }
  // A level up later on shows it again, a kill short of it not.
  g.kills(g.KillsToNextLevel() - 1);
  Step();
  EXPECT_FALSE(PetsDot());
  g.kills(g.KillsToNextLevel());
  Step();
  EXPECT_TRUE(PetsDot());
}

}  // namespace
}  // namespace live
