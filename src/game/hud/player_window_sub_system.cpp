/*
 * Turns the hero's inventory and purse into the hero window, and presses in that window back into
 * changes to them. Each refresh throws the old rows away, copies the row template per item, then
 * hands the worn items out to the equipment slots. Listeners outlive the refresh that made them,
 * so they capture entities and the offered terms, and check both again when pressed. A purchase or
 * upgrade then marks the hero with UpdateUIComponent, which brings a later refresh. The static
 * tests decide both whether a row's button is enabled and whether the HUD shows its dot.
 */
#include "game/hud/player_window_sub_system.h"

#include <algorithm>
#include <limits>

#include "engine/scene/scene.h"
#include "game/frame/scene_extensions.h"
#include "game/hud/ui_system.h"
#include "game/interface/player_window.h"
#include "game/interface/scene_refs.h"
#include "game/interface/sound_manager.h"
#include "game/units/definitions.h"
#include "game/units/wallet.h"

namespace game {
namespace {

// Tints: green marks the Equip button of a worn item, white leaves a sprite as drawn, and black
// turns the icon of an item not yet owned into a silhouette.
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};

void Play(const char* sound) {
  if (SoundManager* sounds = SoundManager::ins.Get()) sounds->PlayOneShot(sound);
}

// An image without a sprite would draw as a plain block: it is shown only with one.
void SetSprite(engine::ui::Image* image, std::shared_ptr<const engine::Sprite> sprite) {
  if (image == nullptr) return;
  image->enabled = sprite != nullptr;
  image->sprite = std::move(sprite);
}

void SetActive(engine::Behaviour* part, bool active) {
  if (part != nullptr) part->gameObject().SetActive(active);
}

}  // namespace

// Only these stat ids get a line in an item row; the rest of an item's status is left out.
PlayerWindowSubSystem::PlayerWindowSubSystem(UISystem& owner)
    : uisys(owner), goodItemStats{"dmg", "hp"} {}

namespace {

// A currency the wallet has no entry for counts as 0 instead of failing.
std::int32_t Balance(const Wallet& wallet, std::string_view id) {
  const std::int32_t* amount = wallet.dict.Find(id);
  return amount != nullptr ? *amount : 0;
}

}  // namespace

// The exact price is enough: 50 in the purse buys an item at 50, 49 does not.
bool PlayerWindowSubSystem::CanBuy(const ItemSo& so, const Wallet& wallet) {
  return !so.sold && Balance(wallet, so.buyWalletId) >= so.buyPrice;
}

// Upgrades are paid in gold whatever currency the item was bought with.
bool PlayerWindowSubSystem::CanUpgrade(const ItemSo& so, const Wallet& wallet) {
  // Nothing is sold past the highest level: the gold would go for no rise.
  return so.sold && so.level != std::numeric_limits<int>::max() &&
         Balance(wallet, WalletId::gold) >= so.GetUpgradePrice();
}

// Stops at the first item that passes, and skips entities without an item, since this is asked
// every frame.
bool PlayerWindowSubSystem::AnythingToBuy(const Unit& unit) {
  const Wallet& wallet = unit.wallet();
  for (const ecs::Entity itemEntity : unit.inventory) {
    if (!itemEntity.Has<ItemComponent>()) continue;
    const std::shared_ptr<ItemSo>& so = itemEntity.Get<ItemComponent>().value.so;
    if (so && (CanBuy(*so, wallet) || CanUpgrade(*so, wallet))) return true;
  }
  return false;
}

void PlayerWindowSubSystem::Update(int playerIndex) {
  if (uisys.update == nullptr || uisys.core == nullptr) return;
  PlayerWindow* window = uisys.core->playerWindow.Get();
  // A hidden window is not rebuilt: every kill marks the hero, and opening the window marks him
  // again, so it shows what is true when it opens.
  if (window == nullptr || !window->gameObject().activeSelf()) return;
  // The index belongs to the refresh filter and holds only while the caller walks it; the
  // listeners below keep the entity instead.
  const ecs::Entity hero = uisys.update->GetEntity(playerIndex);
  Unit& unit = hero.Get<UnitComponent>().value;
  Wallet& wallet = unit.wallet();

  if (window->stats)
    window->stats->text = "Hp: " + std::to_string(unit.curHp) + "/" + std::to_string(unit.MaxHp()) +
                          "\nDmg: " + FloatText(unit.SumStat("dmg")) + "\n";

  if (window->itemList) SceneExtensions::Clear(window->itemList->transform);
  const PlayerItemWidget* rowTemplate = window->itemTemplate.Get();
  for (const ecs::Entity itemEntity : unit.inventory) {
    if (rowTemplate == nullptr || !window->itemList || !itemEntity.Has<ItemComponent>()) break;
    Item& item = itemEntity.Get<ItemComponent>().value;
    // A shared copy, so the item's data stays alive for the listeners that capture it.
    const std::shared_ptr<ItemSo> so = item.so;
    if (!so) continue;
    PlayerItemWidget& row = engine::Scene::Active()->Instantiate(*rowTemplate, &*window->itemList);
    // The terms are copied now, so that a press charges the price this row displayed.
    const int upgradePrice = so->GetUpgradePrice();
    const std::string buyWalletId = so->buyWalletId;
    const int buyPrice = so->buyPrice;

    if (row.icon) {
      SetSprite(row.icon.Get(), so->icon);
      if (row.iconBack) SceneExtensions::FitIconOnSlot(*row.icon, *row.iconBack, 1);
    }
    SetSprite(row.buyIcon.Get(), uisys.core->WalletSprite(buyWalletId));
    SetSprite(row.upgradeIcon.Get(), uisys.core->WalletSprite(WalletId::gold));
    if (row.name) row.name->text = so->name;
    if (row.stats) {
      // goodItemStats only filters: the lines follow the order of the item's status map, each
      // value worked out for the current level.
      std::string stats;
      for (const auto& [id, stat] : so->status.map)
        if (std::find(goodItemStats.begin(), goodItemStats.end(), id) != goodItemStats.end())
          stats.append(id).append(": ").append(FloatText(stat.Result(so->level))).append("\n");
      row.stats->text = std::move(stats);
    }
    if (row.upgradeText)
      row.upgradeText->text =
          "lv" + std::to_string(so->level) + "\n" + std::to_string(upgradePrice);
    if (row.equip && row.equip->image) row.equip->image->color = so->equipped ? kGreen : kWhite;

    const bool owned = so->sold;
    SetActive(row.buy.Get(), !owned);
    SetActive(row.upgrade.Get(), owned);
    if (row.icon) row.icon->color = owned ? kWhite : kBlack;

    if (row.buy) {
      row.buy->interactable = CanBuy(*so, wallet);
      // Searches inactive objects too, because the button of an owned item has just been hidden.
      // The price is shortened: 1500 reads "1.5k", while an upgrade's price is written out in
      // full.
      if (auto* price = row.buy->gameObject().GetBehaviourInChildren<engine::ui::Text>(true))
        price->text = UISystem::ScoreShow(buyPrice);
      // Two fingers lifted in one frame both press before the next rebuild: the purse and the
      // item are asked again at the press, so the second buys nothing.
      SceneExtensions::UpdateListener(*row.buy, [hero, so, buyWalletId, buyPrice] {
        if (!hero.IsAlive() || so->sold) return;
        // Payment comes before the item changes hands, so a refused payment leaves it unsold.
        if (!hero.Get<UnitComponent>().value.wallet().Buy(buyWalletId, buyPrice)) return;
        so->sold = true;
        hero.Get<UpdateUIComponent>();
        Play("craft");
      });
    }
    if (row.upgrade) {
      row.upgrade->interactable = CanUpgrade(*so, wallet);
      // The same for an upgrade, which must also still be the one the row offered.
      SceneExtensions::UpdateListener(*row.upgrade, [hero, so, upgradePrice, level = so->level] {
        // A row offered at level 3 raises the item to 4; a second press on the same row finds 4
        // instead of 3 and stops before paying. The limit test keeps the increment below from
        // overflowing.
        if (!hero.IsAlive() || so->level != level || level == std::numeric_limits<int>::max())
          return;
        if (!hero.Get<UnitComponent>().value.wallet().Buy(WalletId::gold, upgradePrice)) return;
        so->level += 1;
        hero.Get<UpdateUIComponent>();
        Play("craft");
      });
    }
    if (row.equip) {
      // An item not owned cannot be worn; its button shows so instead of doing nothing.
      row.equip->interactable = owned;
      row.equip->RemoveAllListeners();
      if (owned)
        SceneExtensions::UpdateListener(*row.equip, [hero, itemEntity] {
          // The item is fetched through its entity at the press, as it may have left the
          // inventory's world since the row was built.
          if (!hero.IsAlive() || !itemEntity.Has<ItemComponent>()) return;
          hero.Get<UnitComponent>().value.EquipItem(itemEntity.Get<ItemComponent>().value);
          Play("wooden_hit");
        });
    }
  }

  // A captioned slot holds the worn item of its kind, wherever it stands in the list; the others
  // take the rest in list order.
  std::vector<Item*> equipped = unit.EquippedItems();
  // Runs parallel to window->slots: shown[k] is the item for slot k, or null for an empty one.
  std::vector<Item*> shown(window->slots.size(), nullptr);
  for (size_t k = 0; k < window->slots.size(); ++k) {
    const EquipSlot* slot = window->slots[k].Get();
    if (slot == nullptr || slot->itemType.empty()) continue;
    const auto it = std::find_if(equipped.begin(), equipped.end(), [&](const Item* item) {
      return item->so->type == slot->itemType;
    });
    if (it == equipped.end()) continue;
    shown[k] = *it;
    // Taken out so that no item fills two slots. With armour and then a weapon worn, the weapon
    // slot takes the second entry and the armour slot the one left. A second weapon would stay for
    // the untyped slots.
    equipped.erase(it);
  }
  // Must come after the erasing above, which invalidates iterators into the vector. Items beyond
  // the number of untyped slots are not shown.
  auto rest = equipped.begin();
  for (size_t k = 0; k < window->slots.size() && rest != equipped.end(); ++k)
    if (const EquipSlot* slot = window->slots[k].Get(); slot && slot->itemType.empty())
      shown[k] = *rest++;

  for (size_t k = 0; k < window->slots.size(); ++k) {
    EquipSlot* slot = window->slots[k].Get();
    if (slot == nullptr) continue;
    // Slots are reused between refreshes, unlike rows, so each is emptied first; otherwise an item
    // taken off would leave its icon, mark and listener behind.
    SetActive(slot->remove.Get(), false);
    SetSprite(slot->icon.Get(), nullptr);
    if (slot->btn) {
      slot->btn->interactable = shown[k] != nullptr;
      slot->btn->RemoveAllListeners();
    }
    if (shown[k] == nullptr) continue;
    Item& item = *shown[k];
    if (slot->icon) {
      // The sprite goes in before the fitting, which works on the icon as it then stands.
      SetSprite(slot->icon.Get(), item.so->icon);
      if (slot->back) SceneExtensions::FitIconOnSlot(*slot->icon, *slot->back, 1);
    }
    if (slot->btn) {
      // Captures the entity, since `shown` and its pointers end with this call.
      const ecs::Entity itemEntity = item.entity;
      SceneExtensions::UpdateListener(*slot->btn, [hero, itemEntity] {
        if (!hero.IsAlive() || !itemEntity.Has<ItemComponent>()) return;
        hero.Get<UnitComponent>().value.UnequipItem(itemEntity.Get<ItemComponent>().value);
        Play("monster-1");
      });
    }
    SetActive(slot->remove.Get(), true);
  }
}

}  // namespace game
