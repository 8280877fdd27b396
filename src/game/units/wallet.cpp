/*
 * Keeps an amount per currency id and moves amounts between purses. Set overwrites while add sums,
 * and both walk the other purse's entries. add and Buy finish their checks before they write,
 * compute in 64 bits and store through Saturate.
 */
#include "game/units/wallet.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"

namespace game {
namespace {

// Clamps instead of wrapping: 2147483647 + 1 arrives as 2147483648 in 64 bits and is stored as
// 2147483647.
std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Wallet::Wallet(std::int32_t amount) {
  for (std::string_view id :
       {WalletId::gem, WalletId::gold, WalletId::green, WalletId::grey, WalletId::orange})
    dict.Set(id, amount);
}

void Wallet::Set(const Wallet& other) {
  for (const auto& [id, amount] : other.dict)
    dict.Set(id, amount);
}

void Wallet::add(const Wallet& other) {
  // Check every id first, so that a failed add leaves the purse as it was.
  for (const auto& entry : other.dict)
    static_cast<void>(dict.At(entry.first));
  for (const auto& [id, amount] : other.dict) {
    std::int32_t& mine = dict.At(id);
    // One operand is widened before the addition; two 32-bit operands could overflow before
    // Saturate sees the sum.
    mine = Saturate(std::int64_t{mine} + amount);
  }
}

void Wallet::Print(std::string_view dop) const {
  std::string line(dop);
  line += " wallet: ";
  for (const auto& [id, amount] : dict)
    line += id + ": " + std::to_string(amount) + ", ";
  engine::log::Debug(line);
}

bool Wallet::Buy(std::string_view key, std::int32_t price) {
  std::int32_t* amount = dict.Find(key);
  // A negative price would pay the buyer.
  if (amount == nullptr || price < 0 || *amount < price) return false;
  *amount = Saturate(std::int64_t{*amount} - price);
  return true;
}

}  // namespace game
