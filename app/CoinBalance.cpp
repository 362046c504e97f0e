/*
 * Reads the stored coin value and does the arithmetic of paying and earning; storing the result is
 * left to the caller.
 */
#include "app/CoinBalance.h"

#include <algorithm>
#include <cmath>

#include "app/Settings.h"

namespace glorp {

CoinBalance coinBalanceOf(const platform::Value& stored) {
  std::optional<double> n = stored.is_number() ? platform::asNumber(stored) : std::nullopt;
  if (!n || !std::isfinite(*n) || std::floor(*n) != *n) return {};
  if (*n == static_cast<double>(CoinBalance::kUnlimited)) return {CoinBalance::kUnlimited};
  // Checked before the cast, since converting a double outside the range of long long is undefined
  // behaviour.
  if (*n < 0 || *n > static_cast<double>(CoinBalance::kLargest)) return {};
  return {static_cast<long long>(*n)};
}

CoinBalance storedCoinBalance() { return coinBalanceOf(retrieveSettings("inventory_coin")); }

bool canPay(CoinBalance balance, long long price) { return balance.unlimited() || balance.coins >= price; }

std::optional<long long> balanceAfter(CoinBalance balance, long long change) {
  if (balance.unlimited()) return std::nullopt;
  long long room = CoinBalance::kLargest - balance.coins;
  // With 5 coins of room, a change of 10 gives kLargest; 30 coins and a change of -50 end at 0.
  long long next = change > room ? CoinBalance::kLargest : balance.coins + change;
  return std::max(0LL, next);
}

}  // namespace glorp
