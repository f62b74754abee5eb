#pragma once
// Explosion: when its spawner fires, destroys every player's unit (layer 9) with a collider
// within _radius of the explosion's position. Nothing else in the blast is touched.
#include "hazards/InstantiateOnActivate.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class Explosion : public tl::Component {
  TL_COMPONENT(Explosion)
 public:
  static constexpr int kUnitLayer = 9;

  // Level data.
  tl::Ref<InstantiateOnActivate> _onActivate;
  float _radius = 0;

  // Subscribed while enabled: each enable adds one subscription, each disable removes it.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Activate();

  tl::Ref<InstantiateOnActivate> _subscribedTo;
  tl::SubscriptionId _subscription = 0;
};
