#pragma once
// Coin: a coin on the track. The first of the player's units (layer 9) to enter its trigger
// volume adds one coin to the wallet; the coin then pops up, shrinks away and is destroyed
// 1.2 s after it was collected.
#include "platform/core/Component.h"

class Coin : public tl::Component {
  TL_COMPONENT(Coin)
 public:
  static constexpr int kCollectorLayer = 9;

  bool _rised = false;  // collected; never cleared

  void OnTriggerEnter(tl::Collider& other) override;

 private:
  void RiseEffect();
  void ToDestroy();
};
