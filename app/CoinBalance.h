#pragma once
// The coin balance kept in "inventory_coin". The stored -1 is the unlimited
// balance: every purchase goes through, nothing is deducted or added, and an
// infinity picture shows in place of the figure. No operation writes -1.

#include <optional>

#include "platform/codec/Value.h"

namespace glorp {

struct CoinBalance {
  static constexpr long long kUnlimited = -1;
  // The largest balance kept: every whole number up to it is exact in the box.
  static constexpr long long kLargest = 9007199254740992LL;  // 2^53

  long long coins = 0;
  bool unlimited() const { return coins == kUnlimited; }
};

// The balance a stored value holds: a whole number from 0 to kLargest, or
// -1; anything else (absent, a fraction, a text, another negative, a number
// beyond the range) is 0, never wrapped.
CoinBalance coinBalanceOf(const platform::Value& stored);
// The running game's balance.
CoinBalance storedCoinBalance();

// True when the balance can pay `price` coins.
bool canPay(CoinBalance balance, long long price);
// The balance to store after `change` coins (negative: paid, positive:
// earned), kept from 0 to kLargest; nothing for the unlimited balance, which
// is never written.
std::optional<long long> balanceAfter(CoinBalance balance, long long change);

// The picture shown in place of the unlimited balance's figure, and its size.
inline constexpr const char* kInfinityPicture = "menus/infinity.png";
inline constexpr double kInfinityWidth = 60, kInfinityHeight = 34;

}  // namespace glorp
