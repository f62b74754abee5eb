#pragma once
// Key: lies on the track; the first of the player's units (layer 9) to enter its trigger
// volume opens the key's gate and the key goes away.
#include "hazards/Gate.h"
#include "platform/core/Component.h"

class Key : public tl::Component {
  TL_COMPONENT(Key)
 public:
  static constexpr int kCollectorLayer = 9;

  tl::Ref<Gate> _gate;  // level data

  void OnTriggerEnter(tl::Collider& other) override;
};
