/*
 * Checks how a purse of named integer amounts is filled, printed, spent from, overwritten and
 * summed. The constructor argument is the starting amount of each currency, and the tests then
 * edit dict directly to set up their case. Buy is judged by its result and by what is left, Set
 * and add by the amounts in the receiving wallet. No state is shared between tests.
 */
#include "game/units/wallet.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"

namespace game {
namespace {

TEST(WalletTest, NewPurseHoldsTheFiveCurrenciesInOrder) {
  const Wallet wallet(7);
  std::vector<std::string> ids;
  for (const auto& [id, amount] : wallet.dict) {
    ids.push_back(id);
    EXPECT_EQ(amount, 7) << id;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"gem", "gold", "green", "grey", "orange"}));
}

TEST(WalletTest, PrintWritesOneDebugLineEndingInCommaAndBlank) {
  engine::log::Capture capture;
  Wallet wallet(0);
  wallet.Print("player");
  EXPECT_EQ(
      capture.Texts(engine::log::Level::kDebug),
      std::vector<std::string>{"player wallet: gem: 0, gold: 0, green: 0, grey: 0, orange: 0, "});
}

TEST(WalletTest, BuyTakesThePriceOnlyWhenItIsThere) {
  struct Case {
    const char* key;
    int holds;
    int price;
    bool bought;
    int left;
  };
  const Case cases[] = {
      {"gold", 5, 5, true, 0},                             // equal is enough
      {"gold", 4, 5, false, 4}, {"gold", 0, 0, true, 0},   // free always succeeds
      {"gold", 9, 0, true, 9},  {"ruby", 9, 1, false, 9},  // no such currency
      {"ruby", 9, 0, false, 9},
      {"gold", 9, -4, false, 9},  // a negative price never pays the buyer
  };
  // The amount held goes into gold even in the ruby rows, so their 9 left over shows that a
  // purchase in an unknown currency does not touch another one.
  for (const Case& c : cases) {
    Wallet wallet(0);
    wallet.dict.At("gold") = c.holds;
    EXPECT_EQ(wallet.Buy(c.key, c.price), c.bought) << c.key << " " << c.holds << "/" << c.price;
    EXPECT_EQ(wallet.dict.At("gold"), c.left);
  }
}

TEST(WalletTest, SetTakesAmountsAndAddSumsThem) {
  Wallet gems(0);
  gems.dict.At("gem") = 3;
  Wallet wallet(10);
  wallet.Set(gems);
  EXPECT_EQ(wallet.dict.At("gem"), 3);
  EXPECT_EQ(wallet.dict.At("gold"), 0);  // Set takes every id of the other purse
  // Raised from 3 again so that the sum 10 + 3 = 13 cannot be mistaken for a second overwrite.
  wallet.dict.At("gem") = 10;
  wallet.add(gems);
  EXPECT_EQ(wallet.dict.At("gem"), 13);
  EXPECT_EQ(wallet.dict.At("gold"), 0);
}

TEST(WalletTest, SetFromPartialPurseKeepsOtherIds) {
  Wallet partial(0);
  // Without its five starting ids this purse holds grey alone, so gem must keep its 2.
  partial.dict.clear();
  partial.dict.Set("grey", 4);
  Wallet wallet(2);
  wallet.Set(partial);
  EXPECT_EQ(wallet.dict.At("grey"), 4);
  EXPECT_EQ(wallet.dict.At("gem"), 2);
}

TEST(WalletTest, AddWithUnknownIdFailsAndChangesNothing) {
  Wallet other(1);
  other.dict.Set("ruby", 1);  // after the five: they would be added first
  Wallet wallet(5);
  EXPECT_THROW(wallet.add(other), std::out_of_range);
  // A sum that began before the unknown id was noticed would leave 6 in gem.
  for (const auto& [id, amount] : wallet.dict)
    EXPECT_EQ(amount, 5) << id;
}

TEST(WalletTest, AddSaturatesInsteadOfWrapping) {
  Wallet rich(0);
  rich.dict.At("gold") = std::numeric_limits<std::int32_t>::max();
  Wallet more(0);
  more.dict.At("gold") = 10;
  rich.add(more);
  EXPECT_EQ(rich.dict.At("gold"), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace game
