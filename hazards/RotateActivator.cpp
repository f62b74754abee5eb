/*
 * Spends a single chance: the first entry on the activator layer passes the angle and this
 * object's transform to the rotator, which turns the world about that transform.
 */
#include "hazards/RotateActivator.h"

#include "core/Log.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(RotateActivator) {
  d.summary("turns the world by _angle about this point once an object on layer 11 enters it");
  d.field("_angle", &RotateActivator::_angle)
      .describe("turn given to the world about Y", "degrees")
      .example("-90");
  d.field("_worldRotator", &RotateActivator::_worldRotator)
      .describe("the world rotator that turns");
  d.runtime("_rotated", &RotateActivator::_rotated).describe("the world has been turned");
}

void RotateActivator::OnTriggerEnter(tl::Collider& other) {
  if (_rotated || other.gameObject().layer() != kActivatorLayer) return;
  // Raised before the rotator is looked up, so the entry counts even when no rotator is set and
  // nothing turns.
  _rotated = true;
  Log::_(other.gameObject().name(), "f00");
  if (WorldRotator* rotator = _worldRotator.get()) rotator->AddRotate(_angle, transform());
}
