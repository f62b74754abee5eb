/*
 * Turns each collision with a squad figure into a lasting load. The figure loses the components
 * that drive it and changes layer, then the running totals in _weight and _startAngle grow and
 * both tweens are aimed anew. Start has to record baseY first, as the platform's depth is measured
 * from it.
 */
#include "hazards/Weigher.h"

#include "combat/UnitAnimation.h"
#include "combat/UnitInterraction.h"
#include "control/UnitMovement.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

TL_DESCRIBE(Weigher) {
  d.summary("a weighing scale: stops each squad figure that touches it and turns its needle");
  d.field("cursor", &Weigher::cursor).describe("the needle, turned about its local Z");
  d.field("weigherBase", &Weigher::weigherBase).describe("the platform, lowered along its local Y");
  d.field("_weight", &Weigher::_weight).describe("starting weight; each unit weighed adds 1");
  d.field("_startAngle", &Weigher::_startAngle)
      .describe("starting needle angle about Z; each unit weighed adds 6", "degrees")
      .example("-30");
  d.runtime("baseY", &Weigher::baseY).describe("rest height of the platform", "m");
}

void Weigher::Start() {
  if (tl::Transform* base = weigherBase.get()) baseY = base->localPosition().y;
}

void Weigher::OnCollisionEnter(const tl::Collision& collision) {
  tl::GameObject* unit = collision.gameObject;
  if (!unit || (unit->layer() != kUnitLayer && unit->layer() != kMainUnitLayer)) return;
  if (auto* walker = unit->getComponent<UnitMovement>()) tl::Destroy(*walker);
  if (auto* contact = unit->getComponent<UnitInterraction>()) tl::Destroy(*contact);
  if (auto* animation = unit->getComponent<UnitAnimation>())
    animation->StartAnimation(tl::Random::range(100, 103));
  if (auto* body = unit->getComponent<tl::Rigidbody>()) body->setDrag(kWeighedDrag);
  // Off the unit layers, the figure fails the check at the top on its next collision.
  unit->setLayer(kWeighedLayer);
  _weight += 1;
  _startAngle += kDegreesPerUnit;
  // The old tweens are stopped so that two do not pull at one part. No progress is lost, since
  // targets come from the totals and not the current pose: from -30 degrees and weight 0, the
  // third figure aims at -12 degrees and baseY - 0.03.
  rotateTween.kill();
  moveTween.kill();
  if (tl::Transform* needle = cursor.get())
    rotateTween =
        tl::Tweens::localRotate(*needle, {0, 0, _startAngle}, kTweenTime, tl::RotateMode::Fast);
  if (tl::Transform* base = weigherBase.get())
    moveTween = tl::Tweens::localMoveY(*base, baseY - _weight / 100, kTweenTime);
}
