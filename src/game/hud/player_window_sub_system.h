#pragma once
// Rebuilds the hero window from the hero's inventory: a row per item with its buy, upgrade and
// equip actions, and the equipment slots. Owned by the interface system, which calls it in the
// frames in which the hero is marked for a refresh.

#include <string>
#include <vector>

namespace game {

class ItemSo;
class UISystem;
class Unit;
class Wallet;

class PlayerWindowSubSystem {
 public:
  explicit PlayerWindowSubSystem(UISystem& uisys);

  /// Rebuilds the window for the hero at `playerIndex` of the interface system's refresh filter.
  void Update(int playerIndex);

  /// Whether a row's buy button takes a press: the item is not owned and `wallet` holds its price
  /// in its currency.
  [[nodiscard]] static bool CanBuy(const ItemSo& so, const Wallet& wallet);
  /// Whether a row's upgrade button takes a press: the item is owned, below the highest level,
  /// and `wallet` holds the upgrade's gold.
  [[nodiscard]] static bool CanUpgrade(const ItemSo& so, const Wallet& wallet);
  /// Whether the window offers `unit` anything to buy or upgrade now (the HUD's dot on Hero).
  [[nodiscard]] static bool AnythingToBuy(const Unit& unit);

  UISystem& uisys;
  /// The stat lines an item row shows, in this order.
  std::vector<std::string> goodItemStats;
};

}  // namespace game
