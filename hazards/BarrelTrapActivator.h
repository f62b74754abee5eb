#pragma once
// BarrelTrapActivator: a one-shot trigger volume on the track. The first player's unit
// (layer 9) that enters it raises OnActivate; everything after that is ignored.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class BarrelTrapActivator : public tl::Component {
  TL_COMPONENT(BarrelTrapActivator)
 public:
  static constexpr int kUnitLayer = 9;

  tl::Event<BarrelTrapActivator> OnActivate;
  bool _activated = false;  // set on the first qualifying entry, never cleared

  void OnTriggerEnter(tl::Collider& other) override;
};
