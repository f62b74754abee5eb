/*
 * Creates a barrel each time its activator raises OnActivate. OnEnable() subscribes and remembers
 * both the activator and the id, and OnDisable() uses that pair to unsubscribe. Nothing here
 * limits the number of barrels: an activator that fires three times while the trap is enabled
 * gives three.
 */
#include "hazards/BarrelTrap.h"

#include "core/Log.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

TL_DESCRIBE(BarrelTrap) {
  d.summary("creates its barrel template at a point when its activator fires");
  d.field("_barrelTemplate", &BarrelTrap::_barrelTemplate)
      .describe("the barrel created when the activator fires");
  d.field("_barrelInstantiatePosition", &BarrelTrap::_barrelInstantiatePosition)
      .describe("where the barrel is created");
  d.field("_trapActivator", &BarrelTrap::_trapActivator)
      .describe("the activator this trap listens to");
}

void BarrelTrap::OnEnable() {
  // Read anew on each enable, so a changed _trapActivator takes effect only after the trap has
  // been disabled and enabled again.
  BarrelTrapActivator* activator = _trapActivator.get();
  if (!activator) return;
  tl::Ref<BarrelTrap> self(this);
  _subscribedTo = activator;
  _subscription = activator->OnActivate.subscribe([self] {
    if (BarrelTrap* trap = self.get()) trap->Activate();
  });
}

void BarrelTrap::OnDisable() {
  // The activator this trap subscribed to, even if level data has pointed it elsewhere since.
  if (BarrelTrapActivator* activator = _subscribedTo.get())
    activator->OnActivate.unsubscribe(_subscription);
  _subscribedTo = nullptr;
}

void BarrelTrap::Activate() {
  Log::Event(this, true);
  const tl::GameObject* barrel = _barrelTemplate.get();
  // Only the position of this point is used; the barrel starts unrotated however the point is
  // turned.
  const tl::Transform* at = _barrelInstantiatePosition.get();
  // A trap missing its barrel or its point creates nothing.
  if (barrel && at) tl::Instantiate(*barrel, at->position(), tl::rot::identity);
}
