#pragma once
// Economics: the coin wallet. Kept across scene loads once found, so the count carries
// from level to level within one run; nothing is stored.
#include <functional>

#include "core/Singleton.h"

class Economics : public Singleton<Economics> {
  TL_COMPONENT(Economics)

 public:
  int coins = 0;
  // Told the new count and the change's `animated` flag after every change.
  std::function<void(int, bool)> OnCoinsUpdated;

  // Neither checks its argument: the count may go below zero, and it wraps as 32-bit
  // signed arithmetic does.
  void AddCoins(int value, bool animated);
  void ReduceCoins(int value, bool animated);

 private:
  void UpdateCoinsReference(int value, bool animated);
};
