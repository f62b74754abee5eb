/*
 * Routes two kinds of contact into one event list; _trigger decides which handler acts, and the
 * other returns at once. Earlier contacts are not remembered, so each matching one invokes the
 * list again.
 */
#include "hazards/ZephraActivator.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(ZephraActivator) {
  d.summary("invokes its event list on every contact from its layers (collision or trigger)");
  d.field("layer", &ZephraActivator::layer)
      .describe("layers whose contact raises the event list")
      .example("[9]");
  d.field("zephraEvent", &ZephraActivator::zephraEvent)
      .describe("what is called on each activation");
  d.field("_trigger", &ZephraActivator::_trigger)
      .describe("count trigger entries rather than solid collisions");
}

void ZephraActivator::OnCollisionEnter(const tl::Collision& collision) {
  // The object is a pointer here and may be null, so it is tested before its layer is read.
  if (_trigger || !collision.gameObject) return;
  if (layer.contains(collision.gameObject->layer())) zephraEvent.Invoke();
}

void ZephraActivator::OnTriggerEnter(tl::Collider& other) {
  if (!_trigger) return;
  if (layer.contains(other.gameObject().layer())) zephraEvent.Invoke();
}
