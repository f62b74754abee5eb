/*
 * Takes an enemy from idling through a hunt to a duel. A trigger contact calls Activate, which
 * claims a victim; FixedUpdate then steers towards it and, once near enough, hands over to the
 * coroutine ToBattle, which strips both figures, plays the duel and destroys them. The flag
 * canKillUnit links the stages: Activate sets it on finding a victim and FixedUpdate clears it
 * before the duel or a new search.
 */
#include "combat/UnitEnemy.h"

#include <algorithm>
#include <vector>

#include "combat/OwnMovement.h"
#include "combat/UnitAnimation.h"
#include "combat/UnitInterraction.h"
#include "combat/UnitRoster.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(UnitEnemy) {
  d.summary(
      "a single enemy: idle until a layer-14 object enters its trigger, then hunts and "
      "duels the nearest free figure");
  d.field("layer", &UnitEnemy::layer).describe("layers searched for a victim").example("[9]");
  d.field("_speed", &UnitEnemy::_speed).describe("forward speed while hunting", "m/s").example("3");
  d.field("_rotateSpeed", &UnitEnemy::_rotateSpeed)
      .describe("turning rate: each step turns by step × rate of what is left", "1/s")
      .example("8");
  d.field("_radiusToKill", &UnitEnemy::_radiusToKill)
      .describe("distance to the victim at which the duel begins", "m")
      .example("1");
  d.field("_searchRadius", &UnitEnemy::_searchRadius)
      .describe("radius of the victim search", "m")
      .example("15");
  d.field("_killedParticle", &UnitEnemy::_killedParticle)
      .describe("effect left behind when the enemy is killed by touch");
  d.runtime("canBeKilled", &UnitEnemy::canBeKilled)
      .describe("a touch still kills it; cleared once it is activated");
  d.runtime("canKillUnit", &UnitEnemy::canKillUnit).describe("it is hunting its victim");
  d.runtime("target", &UnitEnemy::target).describe("the chosen victim");
  d.runtime("direction", &UnitEnemy::direction)
      .describe("direction to the victim in the latest hunting step");
  d.runtime("distance", &UnitEnemy::distance)
      .describe("distance to the victim in the latest hunting step", "m");
}

namespace {

// OwnMovement is no component type, so the cast goes sideways to an interface the component may
// also implement. Destruction waits for the end of the frame, so the list does not shrink under
// the loop.
void destroyOwnMovements(tl::GameObject& figure) {
  for (const auto& c : figure.components())
    if (dynamic_cast<OwnMovement*>(c.get())) tl::Destroy(*c);
}

template <class T>
void destroyComponent(tl::GameObject& figure) {
  if (T* c = figure.getComponent<T>()) tl::Destroy(*c);
}

void startAnimation(tl::GameObject& figure, int index) {
  if (auto* animation = figure.getComponent<UnitAnimation>()) animation->StartAnimation(index);
}

}  // namespace

void UnitEnemy::OnTriggerEnter(tl::Collider& other) {
  // Without the second test, another activator entering during a hunt would start a new search and
  // leave the first victim claimed by nobody's hunt.
  if (other.gameObject().layer() == kActivatorLayer && !canKillUnit) Activate();
}

void UnitEnemy::Activate() {
  canBeKilled = false;
  const tl::Vector3 here = transform().position();
  float best = kNoCandidateDistance;
  bool found = false;
  for (tl::Collider* collider : tl::Physics::OverlapSphere(here, _searchRadius, layer)) {
    tl::GameObject& candidate = collider->gameObject();
    // The mask is level data and may be wider than this one layer, so the layer is tested again on
    // each hit.
    if (candidate.layer() != kVictimLayer) continue;
    const auto* contact = candidate.getComponent<UnitInterraction>();
    if (!contact || !contact->canBeTarget) continue;
    const float d = tl::vec::distance(here, candidate.transform().position());
    if (d >= best) continue;  // ties keep the one found first
    best = d;
    target = &candidate;
    found = true;
  }
  // The local flag decides, not target, because target keeps its earlier value when the search
  // finds nothing.
  if (!found) return;
  canKillUnit = true;
  // A walker or wanderer left in place would move the figure against the hunting steps.
  destroyOwnMovements(gameObject());
  startAnimation(gameObject(), tl::Random::range(1, 4));
  // Claims the victim: the search above skips figures with this flag cleared, so two enemies do
  // not pick the same one.
  if (auto* contact = target->getComponent<UnitInterraction>()) contact->canBeTarget = false;
}

void UnitEnemy::FixedUpdate() {
  if (!canKillUnit) return;
  // The victim was destroyed during the hunt. The flag has to be cleared first, since only a
  // successful search sets it again; if none succeeds, the enemy stays put until another activator
  // enters its trigger.
  if (!target) {
    canKillUnit = false;
    Activate();
    if (!canKillUnit) return;
  }
  tl::Transform& self = transform();
  const tl::Vector3 victimAt = target->transform().position();
  direction = tl::vec::normalized(victimAt - self.position());
  direction.y = 0;
  lookRotation = tl::rot::lookRotation(direction, tl::vec::up);
  const float dt = tl::Time::fixedDeltaTime();
  // Each step covers a share of the remaining angle: with a rate of 8 and a step of 0.02 s the
  // share is 0.16, so 90 degrees become 75.6, then about 63.5. The clamp keeps a high rate from
  // turning past the victim.
  self.setRotation(
      tl::rot::slerp(self.rotation(), lookRotation, std::clamp(dt * _rotateSpeed, 0.0f, 1.0f)));
  // Moves along its own new heading and not straight at the victim, so the path curves until the
  // turn is done.
  self.setPosition(self.position() + self.forward() * (_speed * dt));
  distance = tl::vec::distance(victimAt, self.position());
  if (distance < _radiusToKill) {
    // Cleared before the duel starts, so that the next physics step returns early and does not
    // start it again.
    canKillUnit = false;
    StartCoroutine(ToBattle(target));
  }
}

tl::Routine UnitEnemy::ToBattle(tl::Ref<tl::GameObject> victim) {
  // Reported before the duel, so the squad drops the figure now and not when it is removed 1.4 s
  // later.
  if (UnitRoster* roster = UnitRoster::Find()) roster->OnUnitKilled(victim.get());
  // The roster's report may have destroyed the victim already; every later step asks again.
  if (tl::GameObject* v = victim.get()) {
    destroyOwnMovements(*v);
    destroyComponent<tl::Rigidbody>(*v);
    destroyComponent<tl::CapsuleCollider>(*v);
  }
  destroyComponent<tl::Rigidbody>(gameObject());
  destroyComponent<tl::CapsuleCollider>(gameObject());
  if (tl::GameObject* v = victim.get()) {
    // Without its contact component the victim can no longer kill idle enemies or recruit anyone
    // while it duels.
    destroyComponent<UnitInterraction>(*v);
    const tl::Vector3 toEnemy =
        tl::vec::normalized(transform().position() - v->transform().position());
    tl::Tweens::rotate(v->transform(),
                       tl::rot::eulerAngles(tl::rot::lookRotation(toEnemy, tl::vec::up)),
                       kTurnToEnemyTime, tl::RotateMode::Fast);
  }
  // The wait equals the length of the turn, so the duel animation starts when the victim faces the
  // enemy.
  co_await tl::WaitForSeconds{kTurnToEnemyTime};
  if (tl::GameObject* v = victim.get()) startAnimation(*v, kDuelAnimation);
  startAnimation(gameObject(), kDuelAnimation);
  co_await tl::WaitForSeconds{kDuelTime};
  tl::Destroy(victim.get());
  tl::Destroy(gameObject());
}

void UnitEnemy::OnDestroy() {
  // Nothing made while a scene is torn down or the application quits would survive it.
  if (!canBeKilled || world().unloadingScene() || world().quitting()) return;
  if (const tl::GameObject* particle = _killedParticle.get())
    world().instantiate(*particle, transform().position() + tl::vec::up * 0.2f, tl::rot::identity);
}
