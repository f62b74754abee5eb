#pragma once
// ZephraActivator: invokes a level-data event list each time an object on its layers
// touches it, by a solid collision or by entering its trigger volume (one of the two).
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/ValueTraits.h"

class ZephraActivator : public tl::Component {
  TL_COMPONENT(ZephraActivator)
 public:
  // Level data.
  tl::LayerMask layer;
  tl::EventList<> zephraEvent;
  bool _trigger = false;  // true: only trigger entries count; false: only solid collisions

  void OnCollisionEnter(const tl::Collision& collision) override;
  void OnTriggerEnter(tl::Collider& other) override;
};
