/*
 * Keeps a list of the figures in the volume and empties the spring on them once. The first entry
 * schedules Action, while later entries and exits go on changing the list until it runs. Action
 * closes the list to new entries, starts the release animation and hands each figure still alive
 * to Throw. Nothing lowers _started or _finished again, which is what limits the spring to one
 * release.
 */
#include "hazards/Spring.h"

#include <algorithm>

#include "combat/UnitAnimation.h"
#include "crowd/UnitFormation.h"
#include "hazards/DestroyInTime.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(Spring) {
  d.summary(
      "a spring: throws the squad figures inside its volume a set time after the first "
      "one entered; once per level");
  d.field("_screw", &Spring::_screw).describe("the coil, stretched along local Y");
  d.field("_glove", &Spring::_glove).describe("the glove, pushed out along local Y");
  d.field("_power", &Spring::_power)
      .describe("base strength of the throw, ±1 at random for each unit")
      .example("8");
  d.field("_forceOffset", &Spring::_forceOffset)
      .describe("centre of the throw from the spring's position", "m")
      .example("[0, 0, -1]");
  d.field("_forceRadius", &Spring::_forceRadius).describe("radius of the throw", "m").example("4");
  d.field("_minScale", &Spring::_minScale).describe("Y scale of the coil at rest").example("0.2");
  d.field("_maxScale", &Spring::_maxScale).describe("Y scale of the coil released").example("1");
  d.field("_minPosition", &Spring::_minPosition)
      .describe("local Y of the glove at rest", "m")
      .example("0.4");
  d.field("_maxPosition", &Spring::_maxPosition)
      .describe("local Y of the glove released", "m")
      .example("1.6");
  d.field("_maxDuration", &Spring::_maxDuration)
      .describe("duration of the release", "s")
      .example("0.2");
  d.field("_timeToAction", &Spring::_timeToAction)
      .describe("from the first unit's entry to the release", "s")
      .example("0.3");
  d.field("ease", &Spring::ease).describe("curve of the release");
  d.runtime("units", &Spring::units).describe("units inside the trigger volume, in order of entry");
  d.runtime("_started", &Spring::_started).describe("the countdown has started");
  d.runtime("_finished", &Spring::_finished).describe("the spring has released");
  // Must stay listed under this name, since OnTriggerEnter schedules the release through it.
  d.invokable("Action", &Spring::Action);
}

void Spring::Start() {
  Refresh();
}

// Puts coil and glove into the rest pose from level data, whatever pose they were placed in. Only
// Y is replaced; the other two axes keep their values.
void Spring::Refresh() {
  if (tl::Transform* screw = _screw.get()) {
    const tl::Vector3 s = screw->localScale();
    screw->setLocalScale({s.x, _minScale, s.z});
  }
  if (tl::Transform* glove = _glove.get()) {
    const tl::Vector3 p = glove->localPosition();
    glove->setLocalPosition({p.x, _minPosition, p.z});
  }
}

void Spring::OnTriggerEnter(tl::Collider& other) {
  if (other.gameObject().layer() != kUnitLayer || _finished) return;
  // The countdown is not cancelled when the figures leave. If the volume is empty by then, the
  // spring still plays its release and is spent.
  if (!_started) {
    _started = true;
    Invoke("Action", _timeToAction);
  }
  units.emplace_back(&other.gameObject());
}

void Spring::OnTriggerExit(tl::Collider& other) {
  if (other.gameObject().layer() != kUnitLayer) return;
  const auto found =
      std::find(units.begin(), units.end(), tl::Ref<tl::GameObject>(&other.gameObject()));
  // Removes one entry per exit, so a figure listed twice stays in the list until its second exit.
  if (found != units.end()) units.erase(found);
}

// Both tweens share one duration and curve, so coil and glove arrive together. With the example
// values the glove travels from 0.4 to 1.6 m in 0.2 s. Action does not wait for this: the figures
// are thrown in the same call.
void Spring::Animate() {
  if (tl::Transform* screw = _screw.get())
    tl::Tweens::scaleY(*screw, _maxScale, _maxDuration).setEase(ease);
  if (tl::Transform* glove = _glove.get())
    tl::Tweens::localMoveY(*glove, _maxPosition, _maxDuration).setEase(ease);
}

void Spring::Action() {
  _finished = true;
  Animate();
  if (units.empty()) return;
  UnitFormation* formation = UnitFormation::Instance();
  // A figure destroyed inside the volume never left it; its entry is skipped.
  const std::vector<tl::Ref<tl::GameObject>> inside = units;
  // The loop walks a copy because OnTriggerExit erases from units; an exit reported during a throw
  // would otherwise invalidate the iteration.
  for (const tl::Ref<tl::GameObject>& unit : inside)
    if (tl::GameObject* u = unit.get()) Throw(*u, formation);
}

void Spring::Throw(tl::GameObject& unit, UnitFormation* formation) {
  // Detached first, so that the crowd's movement no longer carries the figure along.
  unit.transform().setParent(nullptr, true);
  tl::Rigidbody* body = unit.getComponent<tl::Rigidbody>();
  if (auto* capsule = unit.getComponent<tl::CapsuleCollider>()) tl::Destroy(*capsule);
  if (formation) formation->RemoveUnit(body);
  if (auto* animation = unit.getComponent<UnitAnimation>())
    animation->StartAnimation(kThrownAnimation);
  // Drawn anew for each figure, so that they do not all fly alike: a _power of 8 gives a strength
  // between 7 and 9.
  const float strength = _power + tl::Random::range(-1.0f, 1.0f);
  if (body) {
    // Constraints are lifted before the impulse, since a frozen axis would not respond to it. The
    // offset below is added in world axes and does not turn with the spring.
    body->setConstraints(static_cast<std::int32_t>(tl::RigidbodyConstraints::None));
    body->AddExplosionForce(strength, transform().position() + _forceOffset, _forceRadius,
                            kUpwardsModifier, tl::ForceMode::Impulse);
  }
  // Outside the body check, so a figure without a rigid body is removed after the same time.
  unit.addComponent<DestroyInTime>().Set(kThrownLifetime);
}
