#pragma once
// BarrelTrap: creates a barrel at a set point when its activator fires. What the barrel does
// afterwards is up to the template's own components.
#include "hazards/BarrelTrapActivator.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/ValueTraits.h"

class BarrelTrap : public tl::Component {
  TL_COMPONENT(BarrelTrap)
 public:
  // Level data.
  tl::Template _barrelTemplate;
  tl::Ref<tl::Transform> _barrelInstantiatePosition;
  tl::Ref<BarrelTrapActivator> _trapActivator;

  // Subscribed while enabled: each enable adds one subscription, each disable removes it.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Activate();

  tl::Ref<BarrelTrapActivator> _subscribedTo;
  tl::SubscriptionId _subscription = 0;
};
