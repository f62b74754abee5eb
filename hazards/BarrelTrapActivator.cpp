/*
 * Latches the first trigger entry by a layer-9 object and passes it on to listeners as one event.
 */
#include "hazards/BarrelTrapActivator.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(BarrelTrapActivator) {
  d.summary("raises OnActivate once, on the first entry of a player's unit (layer 9)");
  d.runtime("_activated", &BarrelTrapActivator::_activated).describe("the activator has fired");
}

void BarrelTrapActivator::OnTriggerEnter(tl::Collider& other) {
  if (_activated || other.gameObject().layer() != kUnitLayer) return;
  // Set before the raise, so an entry caused by a listener cannot fire the event again.
  _activated = true;
  OnActivate.raise();
}
