// The autoplayer's shopping between dungeons, through the same buttons a player presses.
#include <algorithm>

#include "app/autoplay.h"
#include "engine/ui/button.h"
#include "game/combat/unit_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/germon_window.h"
#include "game/interface/player_window.h"
#include "game/interface/scene_refs.h"
#include "game/units/components.h"
#include "game/units/definitions.h"
#include "game/units/ids.h"
#include "game/units/wallet.h"

namespace app {
namespace {

constexpr int kSettle = 6;  // frames for a click's rebuild to show
constexpr int kBoughtEscort = 3;
// Clicks in one window before it is closed whatever is left: rows are scrolled to and pressed
// one at a time, and no list is this long.
constexpr int kMaxWindowActions = 300;

bool Shown(const engine::ui::Button* b) {
  return b != nullptr && b->gameObject().activeInHierarchy() && b->interactable;
}

long Gold(const game::Unit& hero) {
  const std::int32_t* gold = hero.wallet().dict.Find(game::WalletId::gold);
  return gold != nullptr ? *gold : 0;
}

// What the item adds where it counts: damage a second for a weapon (a bow strikes twice as
// often as a sword), hit points for armour.
float Strength(const game::ItemSo& so) {
  if (so.type != game::ItemType::weapon) return so.status.GetResult(game::StatId::hp, so.level);
  // Hundredths of a second between two blows.
  const float interval = so.status.GetResult(game::StatId::atk_spd, so.level);
  return so.status.GetResult(game::StatId::dmg, so.level) * 100 / std::max(interval, 1.0f);
}

// The rows of a window's list, without those that a rebuild is throwing away.
template <class Row>
std::vector<Row*> LiveRows(const engine::GameObject& list) {
  std::vector<Row*> rows;
  for (int i = 0; i < list.childCount(); ++i)
    if (auto* row = list.child(i).GetBehaviour<Row>(); row && !list.child(i).destroyed())
      rows.push_back(row);
  return rows;
}

template <class W>
bool Open(const engine::Ref<W>& window) {
  return window && window->gameObject().activeInHierarchy();
}

}  // namespace

void AutoPlayer::CountSpending(const game::Unit& hero) {
  if (goldBefore_ >= 0 && Gold(hero) < goldBefore_) goldSpent_ += goldBefore_ - Gold(hero);
  goldBefore_ = -1;
}

bool AutoPlayer::ClickHud(const char* name) {
  for (const engine::ui::Button* b : scene_.FindObjectsOfType<engine::ui::Button>())
    if (b->gameObject().name == name && Shown(b) && Click(*b)) {
      wait_ = kSettle;
      return true;
    }
  return false;
}

bool AutoPlayer::CloseWindows() {
  for (engine::GameObject* window :
       {refs_.playerWindow ? &refs_.playerWindow->gameObject() : nullptr,
        refs_.germonWindow ? &refs_.germonWindow->gameObject() : nullptr})
    if (window != nullptr && window->activeInHierarchy())
      for (const engine::ui::Button* b : window->GetBehavioursInChildren<engine::ui::Button>())
        if (b->gameObject().name == "Close" && Click(*b)) {
          wait_ = kSettle;
          return true;
        }
  return false;
}

bool AutoPlayer::Shop(const game::Unit& hero) {
  CountSpending(hero);
  switch (shopStep_) {
    case ShopStep::kOpenHero:
      shopStep_ = ShopStep::kHero;
      windowActions_ = 0;
      if (!Open(refs_.playerWindow) && ClickHud("HeroButton")) return true;
      return true;
    case ShopStep::kHero:
      waitingOn_ = "the hero window";
      if (Open(refs_.playerWindow) && ++windowActions_ <= kMaxWindowActions && ShopHeroWindow(hero))
        return true;
      shopStep_ = ShopStep::kOpenCompanions;
      CloseWindows();
      return true;
    case ShopStep::kOpenCompanions:
      shopStep_ = ShopStep::kCompanions;
      windowActions_ = 0;
      if (!Open(refs_.germonWindow) && ClickHud("PetsButton")) return true;
      return true;
    case ShopStep::kCompanions:
      waitingOn_ = "the companion window";
      if (Open(refs_.germonWindow) && ++windowActions_ <= kMaxWindowActions &&
          ShopCompanionWindow(hero))
        return true;
      shopStep_ = ShopStep::kMinions;
      CloseWindows();
      return true;
    case ShopStep::kMinions: {
      waitingOn_ = "the minion button";
      const auto* units = startup_.systems->Find<game::UnitSystem>();
      const auto* factory = startup_._factorySystem;
      // A small escort only: corpses give minions for nothing, gear needs the gold.
      const int escort = std::min(hero.MaxMons, kBoughtEscort);
      if (units != nullptr && factory != nullptr &&
          static_cast<int>(units->GetCommonMinions(hero).size()) < escort &&
          Gold(hero) >= factory->BuyRandomMobPrice()) {
        goldBefore_ = Gold(hero);
        if (ClickHud("MinionButton")) return true;
      }
      goldBefore_ = -1;
      shopStep_ = ShopStep::kDone;
      return false;
    }
    case ShopStep::kDone:
      return false;
  }
  return false;
}

bool AutoPlayer::ShopHeroWindow(const game::Unit& hero) {
  game::PlayerWindow& window = *refs_.playerWindow;
  if (!window.itemList) return false;
  // The rows stand in inventory order.
  const std::vector<game::PlayerItemWidget*> rows =
      LiveRows<game::PlayerItemWidget>(*window.itemList);
  if (rows.size() != hero.inventory.size()) return false;  // not rebuilt yet
  const auto so = [&](size_t i) -> game::ItemSo& {
    return *hero.inventory[i].Get<game::ItemComponent>().value.so;
  };
  const auto worn = [&](std::string_view type) -> const game::ItemSo* {
    for (size_t i = 0; i < rows.size(); ++i)
      if (so(i).equipped && so(i).type == type) return &so(i);
    return nullptr;
  };
  // False when the button cannot be reached; the next choice is tried then.
  const auto click = [&](const engine::ui::Button& b, bool spends) {
    if (!Click(b)) return false;
    if (spends) goldBefore_ = Gold(hero);
    wait_ = kSettle;
    return true;
  };

  // Wear the strongest owned item of each kind.
  for (size_t i = 0; i < rows.size(); ++i) {
    const game::ItemSo& item = so(i);
    const game::ItemSo* current = worn(item.type);
    if (item.sold && !item.equipped &&
        (current == nullptr || Strength(item) > Strength(*current)) &&
        Shown(rows[i]->equip.Get()) && click(*rows[i]->equip, false))
      return true;
  }
  // Buy the dearest item the purse allows: later items are stronger.
  for (size_t i = rows.size(); i-- > 0;)
    if (!so(i).sold && Shown(rows[i]->buy.Get()) && click(*rows[i]->buy, true)) return true;
  // Upgrade what is worn, cheapest first, spending at most a quarter of the purse at a time so
  // that gold is saved towards the next item.
  const game::ItemSo* cheapest = nullptr;
  size_t at = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (so(i).equipped && Shown(rows[i]->upgrade.Get()) &&
        (cheapest == nullptr || so(i).GetUpgradePrice() < cheapest->GetUpgradePrice())) {
      cheapest = &so(i);
      at = i;
    }
  return cheapest != nullptr && cheapest->GetUpgradePrice() * 4L <= Gold(hero) &&
         click(*rows[at]->upgrade, true);
}

bool AutoPlayer::ShopCompanionWindow(const game::Unit& hero) {
  game::GermonWindow& window = *refs_.germonWindow;
  if (!window.itemList) return false;
  // The rows stand in the order of the companion records.
  const std::vector<game::GermonItemWidget*> rows =
      LiveRows<game::GermonItemWidget>(*window.itemList);
  std::vector<const game::Germon*> records;
  for (const auto& [id, germon] : hero.germons())
    records.push_back(germon.get());
  if (rows.size() != records.size()) return false;  // not rebuilt yet
  const auto click = [&](const engine::ui::Button& b) {
    if (!Click(b)) return false;
    wait_ = kSettle;
    return true;
  };
  for (game::GermonItemWidget* row : rows)
    if (Shown(row->lvlUp.Get()) && click(*row->lvlUp)) return true;
  // The kinds come weakest first: the strongest free companions are taken along first.
  if (hero.EquippedGermons().size() < window.slots.size())
    for (size_t i = rows.size(); i-- > 0;)
      if (records[i] != nullptr && records[i]->level() >= 1 && !records[i]->equipped() &&
          Shown(rows[i]->equip.Get()) && click(*rows[i]->equip))
        return true;
  return false;
}

}  // namespace app
