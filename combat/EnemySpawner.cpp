/*
 * Spawns a formation's units one a frame in a coroutine and steers them in the physics step. The
 * list `units` links the two: spawning appends to it, and FixedUpdate drops destroyed bodies, then
 * moves and turns the rest. Whether _target resolves decides between gathering at the centre and
 * running at the crowd. A step that begins with an empty list ends the formation, so one with no
 * listed units and a count of 0 ends at its first step.
 */
#include "combat/EnemySpawner.h"

#include <string>

#include "combat/UnitAnimation.h"
#include "core/Log.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(EnemySpawner) {
  d.summary(
      "an enemy formation: spawns its units, sends them at the crowd, reports when wiped out");
  d.field("_enemyMeleeTemplate", &EnemySpawner::_enemyMeleeTemplate)
      .describe("the enemy unit spawned, one a frame");
  d.field("units", &EnemySpawner::units)
      .describe("the formation's units (physics bodies); spawned ones are appended");
  d.field("count", &EnemySpawner::count).describe("units spawned at start").example("8");
  d.field("unitSpeed", &EnemySpawner::unitSpeed)
      .describe("pull of the units to the formation's centre while idle: speed = step × pull")
      .example("50");
  d.field("unitSpeedInFight", &EnemySpawner::unitSpeedInFight)
      .describe("pull of the units towards the target once engaged")
      .example("150");
  d.field("_radius", &EnemySpawner::_radius)
      .describe("radius drawn around the formation in the debug overlay", "m")
      .example("2");
  d.field("_unitCountPresenter", &EnemySpawner::_unitCountPresenter)
      .describe("world label showing the number of units");
  d.runtime("_target", &EnemySpawner::_target)
      .describe("what the units run at: the engaging crowd");
  d.runtime("_direction", &EnemySpawner::_direction)
      .describe("the last unit's direction to the target");
  d.runtimeValue<bool>("OnUnitOverCallback", [](const EnemySpawner& s) {
     return static_cast<bool>(s.OnUnitOverCallback);
   }).describe("whether a callback waits for the last unit's loss");
  d.operation("Spawn", &EnemySpawner::Spawn);
  d.operation("MoveToTarget", &EnemySpawner::MoveToTarget);
}

namespace {
// A half turn about the up axis, built on the first call and shared by spawning and the idle pose.
const tl::Quaternion& facingBack() {
  static const tl::Quaternion q = tl::rot::angleAxis(180, tl::vec::up);
  return q;
}
}  // namespace

void EnemySpawner::Start() {
  StartCoroutine(Spawning(count));
}

void EnemySpawner::Spawn(int unitCount) {
  StartCoroutine(Spawning(unitCount));
}

tl::Routine EnemySpawner::Spawning(int unitCount) {
  for (int i = 0; i < unitCount; ++i) {
    // The template and the centre are read afresh for each unit, because frames pass between
    // rounds: a lost template ends the routine, and a formation that moved spawns at its new
    // place.
    const tl::GameObject* original = _enemyMeleeTemplate.get();
    if (!original) co_return;
    const tl::Vector3 centre = transform().position();
    const float dx = tl::Random::range(-0.1f, 0.1f);
    const float dz = tl::Random::range(-0.1f, 0.1f);
    tl::GameObject& unit = tl::Instantiate(*original, {centre.x + dx, 0, centre.z + dz},
                                           tl::rot::identity, &transform());
    // Listed before the wait, so the next physics step already steers and counts this unit.
    units.push_back(unit.getComponent<tl::Rigidbody>());
    unit.transform().setRotation(facingBack());
    co_await tl::WaitForEndOfFrame{};
  }
}

// Movement needs no change per unit, since the next step reads _target for all of them; the
// animation is started just for the units listed at this moment. A second call replaces both the
// target and the callback.
void EnemySpawner::SetTarget(tl::Ref<tl::Transform> target, std::function<void()> callback) {
  _target = target;
  OnUnitOverCallback = std::move(callback);
  for (const tl::Ref<tl::Rigidbody>& unit : units) {
    tl::Rigidbody* body = unit.get();
    if (!body) continue;
    if (auto* animation = body->gameObject().getComponentInChildren<UnitAnimation>())
      animation->StartAnimation(2);
  }
}

// Emptiness is tested before the purge below. The step that drops the last unit therefore still
// sets the label to 0, and the end is reported by the following step.
void EnemySpawner::FixedUpdate() {
  if (units.empty()) {
    // Several physics steps can run before the end-of-frame destruction; the formation
    // reports its end only once.
    if (_removed) return;
    _removed = true;
    Log::_("> ENEMY FROMATION DESTROYED", "f00");
    if (auto* box = getComponent<tl::BoxCollider>()) tl::Destroy(*box);
    // Called before the formation asks for its own destruction. The callback is empty if the
    // formation was never engaged.
    if (OnUnitOverCallback) OnUnitOverCallback();
    tl::Destroy(gameObject());
    return;
  }
  // Purging comes first, so that both passes and the label deal with the units that are left.
  std::erase_if(units, [](const tl::Ref<tl::Rigidbody>& unit) { return !unit; });
  MoveToTarget();
  RotationPass();
  if (tl::Text* label = _unitCountPresenter.get()) label->setText(std::to_string(units.size()));
}

void EnemySpawner::MoveToTarget() {
  const float step = tl::Time::fixedDeltaTime();
  const tl::Transform* target = _target.get();
  // The pull is multiplied by the step length to give a speed: at a 0.02 s step, 150 gives 3 m/s
  // and 50 gives 1 m/s. Changing the fixed step changes how fast the units run.
  const float speed = target ? unitSpeedInFight : unitSpeed;
  const tl::Vector3 aim = target ? target->position() : transform().position();
  for (const tl::Ref<tl::Rigidbody>& unit : units) {
    tl::Rigidbody* body = unit.get();
    // FixedUpdate has purged the list by now, but this pass can also be called by itself, when
    // destroyed units may still be listed.
    if (!body) {
      Log::_("UNIT NULL", "f00");
      continue;
    }
    const tl::Vector3 direction = tl::vec::normalized(aim - body->transform().position());
    // Vertical velocity is set to zero in every pass, which cancels any fall or bounce. A height
    // difference to the aim takes its share of the direction, so ground speed is then below the
    // full value.
    body->setVelocity({direction.x * step * speed, 0, direction.z * step * speed});
  }
}

void EnemySpawner::RotationPass() {
  const tl::Transform* target = _target.get();
  // The share of the remaining turn made in one step: 0.02 s gives 0.2, a fifth of the way. The
  // clamp keeps steps longer than 0.1 s from turning past the target.
  const float turn = tl::mathf::clamp01(tl::Time::fixedDeltaTime() * 10);
  for (const tl::Ref<tl::Rigidbody>& unit : units) {
    tl::Rigidbody* body = unit.get();
    if (!body) continue;
    tl::Transform& t = body->transform();
    if (!target) {
      // Set outright in every idle step, so a unit knocked round by a collision faces back again.
      t.setRotation(facingBack());
      continue;
    }
    // Height is kept here, unlike in the movement pass, so a unit also tilts towards a target
    // above or below it.
    _direction = tl::vec::normalized(target->position() - t.position());
    t.setRotation(
        tl::rot::lerp(t.rotation(), tl::rot::lookRotation(_direction, tl::vec::up), turn));
  }
}
