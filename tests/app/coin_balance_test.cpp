// The coin balance: what a stored value holds, what it can pay, and what is
// written after a purchase or a won level, with -1 the unlimited balance.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/CoinBalance.h"

namespace glorp {
namespace {

using platform::Value;

// Runs tables of cases through the balance rules: reading a stored value, asking whether a price
// can be paid, and working out what to write afterwards. Stored values of the wrong kind,
// fractions and numbers too large to be exact read as 0 coins. An empty written value means there
// is nothing to store, which leaves an unlimited balance as it is.
TEST(CoinBalance, WhatAStoredValueHolds) {
  struct Case {
    const char* name;
    Value stored;
    long long coins;
  };
  const Case cases[] = {
      {"absent", Value(), 0},
      {"a balance", Value(777), 777},
      {"unlimited", Value(-1), CoinBalance::kUnlimited},
      {"unlimited written as a fraction", Value(-1.0), CoinBalance::kUnlimited},
      {"another negative", Value(-5), 0},
      {"a fraction", Value(2.5), 0},
      {"a text of digits", Value("500"), 0},
      {"true", Value(true), 0},
      {"beyond 2^53", Value(1e300), 0},
      {"not a number", Value(std::numeric_limits<double>::quiet_NaN()), 0},
      {"the largest kept", Value(CoinBalance::kLargest), CoinBalance::kLargest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(coinBalanceOf(c.stored).coins, c.coins);
  }
}

// The sign of change tells the two uses apart: 300 - 300 leaves 0, and 250 + 4 gives 254. One
// below the largest balance plus 4 stops at the largest.
TEST(CoinBalance, PurchasesAndWonLevels) {
  struct Case {
    const char* name;
    long long coins;
    long long change;  // negative: a price paid; positive: coins earned
    bool payable;
    std::optional<long long> written;
  };
  const Case cases[] = {
      {"a pack bought", 300, -300, true, 0},
      {"short by one", 299, -300, false, 0},
      {"unlimited buys a world", CoinBalance::kUnlimited, -12000, true, std::nullopt},
      {"unlimited buys a pack", CoinBalance::kUnlimited, -1000, true, std::nullopt},
      {"a won level adds its coins", 250, 4, true, 254},
      {"a first win from nothing", 0, 4, true, 4},
      {"unlimited wins a level: nothing added", CoinBalance::kUnlimited, 4, true, std::nullopt},
      {"never past the largest", CoinBalance::kLargest - 1, 4, true, CoinBalance::kLargest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CoinBalance b{c.coins};
    // canPay wants the price as a positive number, so the sign is turned.
    if (c.change < 0) {
      EXPECT_EQ(canPay(b, -c.change), c.payable);
    }
    // A purchase that can't be paid has no balance afterwards, so 299 against 300 ends here.
    if (c.payable) {
      EXPECT_EQ(balanceAfter(b, c.change), c.written);
    }
  }
}

}  // namespace
}  // namespace glorp
