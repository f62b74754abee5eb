/*
 * Releases a held box with an explosion push, slides it with a tween and destroys it on touching a
 * layer-8 trigger. The one-argument Force passes the level's power to the two-argument one, which
 * does the physics work.
 */
#include "hazards/Box.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(Box) {
  d.summary("a box pushed by an explosion force, removed in a layer-8 trigger volume");
  d.field("power", &Box::power).describe("strength of the push that releases the box");
  d.operation("Move", &Box::Move);
  d.operation("Force", static_cast<void (Box::*)(tl::Vector3)>(&Box::Force));
  d.operation("Force", static_cast<void (Box::*)(tl::Vector3, float)>(&Box::Force));
}

void Box::Move(tl::Vector3 to, float duration) {
  // The tween may outlast the box, so the callback holds a Ref and raises nothing once the box is
  // gone.
  tl::Ref<Box> self(this);
  tl::Tweens::move(transform(), to, duration).setEase(tl::Ease::Linear).onComplete([self] {
    if (Box* box = self.get()) box->OnEndMove.raise();
  });
}

void Box::Force(tl::Vector3 from) {
  Force(from, power);
}

void Box::Force(tl::Vector3 from, float strength) {
  tl::Rigidbody* body = getComponent<tl::Rigidbody>();
  if (!body) return;
  // Has to come before the push, because a kinematic body does not respond to forces.
  body->setKinematic(false);
  body->AddExplosionForce(strength, from, kForceRadius, 0, tl::ForceMode::Force);
}

void Box::OnTriggerEnter(tl::Collider& other) {
  if (other.gameObject().layer() == kRemoveLayer) tl::Destroy(gameObject());
}
