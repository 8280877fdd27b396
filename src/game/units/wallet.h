#pragma once
// A purse of the five currencies. The hero's is one object for the whole run; every other unit
// definition owns its own, which becomes its corpse's loot.

#include <cstdint>
#include <string_view>

#include "game/units/ordered_map.h"

namespace game {

/// The currency ids, in purse order.
class WalletId {
 public:
  static constexpr std::string_view gem = "gem";
  static constexpr std::string_view gold = "gold";
  static constexpr std::string_view green = "green";
  static constexpr std::string_view grey = "grey";
  static constexpr std::string_view orange = "orange";
};

class Wallet {
 public:
  /// The five currencies in purse order, each holding `amount`.
  explicit Wallet(std::int32_t amount = 0);

  /// Amount per currency id. Code may change amounts directly; nothing clamps them at 0.
  OrderedMap<std::int32_t> dict;

  /// Takes `other`'s amount for every id of `other`, in its order; other ids keep theirs.
  void Set(const Wallet& other);
  /// Adds `other`'s amounts. Throws std::out_of_range naming the first id of `other` that this
  /// purse lacks, before anything is added. Sums saturate at the 32-bit limits.
  void add(const Wallet& other);
  /// Debug line: `dop` " wallet: " then "id: amount, " for every id in order.
  void Print(std::string_view dop) const;
  /// Takes `price` of `key` when the purse holds at least that much; false (and no change) when
  /// it holds less, has no such currency, or the price is negative.
  bool Buy(std::string_view key, std::int32_t price);
};

}  // namespace game
