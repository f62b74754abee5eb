/*
 * Listens to a spawner while enabled and, when it fires, destroys the layer-9 objects whose
 * colliders overlap a sphere around this object. OnEnable stores the spawner and subscription id
 * that OnDisable needs to undo the subscription.
 */
#include "hazards/Explosion.h"

#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(Explosion) {
  d.summary("destroys the player's units (layer 9) within its radius when its spawner fires");
  d.field("_onActivate", &Explosion::_onActivate)
      .describe("the spawner whose activation sets the explosion off");
  d.field("_radius", &Explosion::_radius)
      .describe("radius of the blast: player's units inside are destroyed", "m")
      .example("1.5");
}

void Explosion::OnEnable() {
  InstantiateOnActivate* spawner = _onActivate.get();
  if (!spawner) return;
  tl::Ref<Explosion> self(this);
  // Kept apart from _onActivate, so OnDisable unsubscribes from the right spawner even if that
  // field has changed in the meantime.
  _subscribedTo = spawner;
  _subscription = spawner->OnActivated.subscribe([self] {
    if (Explosion* explosion = self.get()) explosion->Activate();
  });
}

void Explosion::OnDisable() {
  if (InstantiateOnActivate* spawner = _subscribedTo.get())
    spawner->OnActivated.unsubscribe(_subscription);
  _subscribedTo = nullptr;
}

void Explosion::Activate() {
  // The centre is read when the event fires, so an explosion that has moved strikes where it is
  // now.
  const std::vector<tl::Collider*> inBlast =
      tl::Physics::OverlapSphere(transform().position(), _radius);
  for (tl::Collider* collider : inBlast)
    if (collider->gameObject().layer() == kUnitLayer) tl::Destroy(collider->gameObject());
}
