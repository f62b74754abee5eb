/*
 * Both changes take the same path: the result is worked out in 64 bits, cut back to 32, stored in
 * coins and then passed with the animated flag to OnCoinsUpdated, if a listener is set.
 */
#include "core/Economics.h"

#include <cstdint>

#include "platform/core/Describe.h"

TL_DESCRIBE(Economics) {
  d.summary("the coin wallet");
  d.field("coins", &Economics::coins)
      .describe("the coin count of the wallet, kept across scene loads");
  d.operation("AddCoins", &Economics::AddCoins);
  d.operation("ReduceCoins", &Economics::ReduceCoins);
}

namespace {
// Two's-complement wrap instead of signed overflow.
int wrapped(std::int64_t sum) {
  // Adding 1 to 2147483647 therefore gives -2147483648.
  return static_cast<int>(static_cast<std::uint32_t>(sum));
}
}  // namespace

void Economics::AddCoins(int value, bool animated) {
  coins = wrapped(static_cast<std::int64_t>(coins) + value);
  UpdateCoinsReference(coins, animated);
}

void Economics::ReduceCoins(int value, bool animated) {
  coins = wrapped(static_cast<std::int64_t>(coins) - value);
  UpdateCoinsReference(coins, animated);
}

void Economics::UpdateCoinsReference(int value, bool animated) {
  if (OnCoinsUpdated) OnCoinsUpdated(value, animated);
}
