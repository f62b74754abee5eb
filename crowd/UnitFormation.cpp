/*
 * Drives the crowd from the physics step: an empty list loses the game; otherwise destroyed units
 * are dropped, the labels rewritten, the units turned and pulled, the formation itself moved and
 * enemies looked for. The slider's listener only stores a value, which the next step uses. Units
 * are held by reference and may vanish between steps, so the loops test each one before use.
 * Running and sliding need CAN_INTERACT, while turning and gathering stop at GAME_ENDED, so a win
 * halts both. The type description also carries two lint rules for level data.
 */
#include "crowd/UnitFormation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "combat/UnitAnimation.h"
#include "combat/UnitHp.h"
#include "core/GameManager.h"
#include "core/Log.h"
#include "crowd/UnitLevel.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Saturating.h"

TL_DESCRIBE(UnitFormation) {
  d.summary("the player's crowd: runs forward, follows the slider, pulls its units together");
  d.needs("GameManager", "it starts running only once the game state lets it");
  d.needsWhen("_merging", "UnitMerge", "equal units are never merged");
  d.lint("crowd-without-units", [](const UnitFormation& f, tl::LintScope& scope) {
    // Units written as children but not listed are neither pulled along nor counted.
    bool unitChildren = false;
    // One child with a UnitHp is enough to expect a filled list; other children, such as labels,
    // do not count.
    for (tl::Transform* child : f.transform().children())
      if (child->gameObject().getComponent<UnitHp>()) unitChildren = true;
    if (unitChildren && f.units.empty())
      scope.warn(f, "\"units\" is empty although the crowd has unit children",
                 "list the children's ids in \"units\"");
  });
  d.lint("unlisted-inactive-level", [](const UnitFormation& f, tl::LintScope& scope) {
    if (scope.inTemplate(f)) return;
    // A level's objects start inactive and wait for LevelManagement to show them.
    const tl::GameObject* inactive = nullptr;
    // The walk goes from the crowd up to the root and overwrites its find, so the outermost
    // inactive object is kept. With an inactive group inside an inactive level object, it is the
    // level object that has to be listed.
    for (tl::Transform* t = &f.transform(); t; t = t->parent())
      if (!t->gameObject().activeSelf()) inactive = &t->gameObject();
    if (!inactive) return;
    for (const tl::Component* levels : scope.all("LevelManagement")) {
      // The list is read through the type description by name, so renaming the field in
      // LevelManagement's description means changing this string too.
      const tl::Value listed = levels->type().field("_levels")->get(levels);
      if (auto* list = listed.as<tl::Value::List>())
        for (const tl::Value& level : *list)
          if (auto* ref = level.as<tl::RefValue>(); ref && ref->handle == inactive->handle())
            return;
    }
    scope.warn(f,
               "the crowd starts under the inactive object \"" + inactive->name() +
                   "\" and no LevelManagement lists it, so it never runs",
               "add it to a LevelManagement's \"_levels\" or make it active");
  });
  d.field("_unitTemplate", &UnitFormation::_unitTemplate)
      .describe("the basic unit that gates spawn");
  d.field("units", &UnitFormation::units)
      .describe("the crowd's units (their physics bodies), children of the formation");
  d.field("moveForwardSpeed", &UnitFormation::moveForwardSpeed)
      .describe("forward speed while running", "m/s")
      .example("10")
      .expectPositive("the crowd never runs forward");
  d.field("moveForwardSpeedInFight", &UnitFormation::moveForwardSpeedInFight)
      .describe("forward speed kept while an enemy is engaged", "m/s");
  d.field("unitSpeed", &UnitFormation::unitSpeed)
      .describe(
          "pull of the units towards the formation while no target is set: velocity = distance × "
          "step × pull")
      .example("40")
      .expectPositive("the units never follow the crowd");
  d.field("unitSpeedInFight", &UnitFormation::unitSpeedInFight)
      .describe("pull of the units towards the target while one is engaged")
      .example("100");
  d.field("unitSpeedInSpawn", &UnitFormation::unitSpeedInSpawn)
      .describe("pull of the units while a spawn wave runs");
  d.field("_slider", &UnitFormation::_slider)
      .describe("the on-screen slider the crowd follows sideways");
  d.field("_horizontalOffset", &UnitFormation::_horizontalOffset)
      .describe("sideways travel: slider value v puts the crowd at x = (v − 0.5) × offset", "m")
      .example("6");
  d.field("_enemyFormationLayer", &UnitFormation::_enemyFormationLayer)
      .describe("layers of the colliders of enemy formations and counter towers")
      .example("[10]")
      .expectNonEmpty("the crowd never notices an enemy formation");
  d.field("_unitCountPresenter", &UnitFormation::_unitCountPresenter)
      .describe("world label showing the number of units");
  d.field("_unitHpCountPresenter", &UnitFormation::_unitHpCountPresenter)
      .describe("screen label showing the units' hit points added up");
  d.field("_merging", &UnitFormation::_merging)
      .describe("whether each spawn wave ends with a merge of equal units");
  // With a divisor of 5, 25 units give a radius of 1 m and 100 units give 2 m.
  d.runtime("_detectionRadius", &UnitFormation::_detectionRadius)
      .describe("enemy detection radius, √(unit count) / _detectionRadiusDividion", "m");
  d.field("_detectionRadiusDividion", &UnitFormation::_detectionRadiusDividion)
      .describe("divisor of the detection radius: a bigger crowd sees farther")
      .above(0);
  d.runtime("_currentUnitTemplate", &UnitFormation::_currentUnitTemplate)
      .describe("the template the running spawn wave instantiates");
  d.runtime("currentForwardSpeed", &UnitFormation::currentForwardSpeed)
      .describe("forward speed in use", "m/s");
  d.runtime("_sliderPosition", &UnitFormation::_sliderPosition)
      .describe("the slider value last received, 0 to 1");
  d.field("_speed", &UnitFormation::_speed)
      .describe("rate at which the crowd slides towards the slider's position", "1/s")
      .example("5");
  d.field("_target", &UnitFormation::_target)
      .describe("the engaged enemy formation or counter tower");
  d.runtime("_direction", &UnitFormation::_direction)
      .describe("the last unit's direction to the target");
  d.runtime("distanceToCenter", &UnitFormation::distanceToCenter)
      .describe("the last unit's distance from the formation's position", "m");
  d.runtime("direction", &UnitFormation::direction)
      .describe("the last unit's pull direction, flattened");
  d.runtime("savedSpeed", &UnitFormation::savedSpeed)
      .describe("unitSpeed saved while a spawn wave runs");
  d.runtimeValue<int>("UnitCount", [](const UnitFormation& f) {
     return f.UnitCount();
   }).describe("number of units, those destroyed since the last physics step included");
  // Spawn is overloaded, so the cast picks which one each registration means.
  d.operation("Spawn", static_cast<void (UnitFormation::*)(int)>(&UnitFormation::Spawn));
  d.operation("Spawn", static_cast<void (UnitFormation::*)(const tl::Template&, int)>(
                           &UnitFormation::Spawn));
  d.operation("RemoveUnit", &UnitFormation::RemoveUnit);
  d.operation("Remove", &UnitFormation::Remove);
  d.operation("MoveHorizontal", &UnitFormation::MoveHorizontal);
  d.operation("MoveToCenter", &UnitFormation::MoveToCenter);
  d.operation("SendToMerge", &UnitFormation::SendToMerge);
  d.operation("OnDestroyEnemyFormationCallback", &UnitFormation::OnDestroyEnemyFormationCallback);
  d.operation("ClearTarget", &UnitFormation::ClearTarget);
  d.invokable("ClearTarget", &UnitFormation::ClearTarget);
}

// ---- lifecycle -------------------------------------------------------------------------

void UnitFormation::OnEnable() {
  // Each enabling starts again at full running speed, whatever the speed was when the crowd was
  // disabled.
  currentForwardSpeed = moveForwardSpeed;
  // Never removed: enabling again adds a second listener that stores the same value.
  if (tl::Slider* slider = _slider.get()) {
    // The listener captures a reference that is checked on each call instead of a bare this,
    // because the slider may outlive the crowd.
    tl::Ref<UnitFormation> self(this);
    slider->valueChanged.subscribe([self](float value) {
      if (UnitFormation* formation = self.get()) formation->_sliderPosition = value;
    });
  }
}

void UnitFormation::Start() {
  // Instance() reads this flag when it finds the crowd; false leaves the crowd to its scene
  // instead of keeping it across loads. The flag is static per singleton type, so GameManager's
  // own is not touched.
  Singleton<UnitFormation>::DontDestroy = false;
  if (GameManager* manager = GameManager::Instance()) {
    // Remembered so that OnDestroy unsubscribes from the very manager that holds the subscription.
    _gameManager = manager;
    tl::Ref<UnitFormation> self(this);
    _winSubscription = manager->OnWin.subscribe([self] {
      if (UnitFormation* formation = self.get()) formation->Idle();
    });
  }
}

void UnitFormation::OnDisable() {
  // Deactivating the object ends its spawn waves before they restore the pull factor.
  if (!gameObject().activeInHierarchy() && _raisingSpawns > 0) {
    // savedSpeed is meaningful only while a wave is counted in _raisingSpawns, hence the test
    // above. Clearing the count afterwards keeps a later OnDisable from restoring the same value
    // again. Disabling just the component leaves the object active, and then nothing is restored
    // here.
    unitSpeed = savedSpeed;
    _raisingSpawns = 0;
  }
}

void UnitFormation::OnDestroy() {
  // The remembered reference is used rather than Instance(), which would search the scene and log
  // an error if it found no manager. If Start never ran, the reference is empty and there is
  // nothing to remove.
  if (GameManager* manager = _gameManager.get()) manager->OnWin.unsubscribe(_winSubscription);
}

// ---- the physics step ------------------------------------------------------------------

void UnitFormation::FixedUpdate() {
  // Tested before the destroyed units are dropped: when the last unit is destroyed, this step
  // still runs to its end with an empty list and shows 0, and the loss follows on the next step if
  // the list is still empty.
  if (units.empty()) {
    currentForwardSpeed = 0;
    if (GameManager* manager = GameManager::Instance()) manager->Lose();
    return;
  }
  // Has to come before the labels and the radius, which use the list's size and would otherwise
  // count destroyed units.
  ClearIfNull();
  if (tl::Text* label = _unitCountPresenter.get()) label->setText(std::to_string(units.size()));
  if (tl::Text* label = _unitHpCountPresenter.get()) label->setText(std::to_string(GetAllUnitHp()));
  RotateToTarget();
  // Runs before the two moves below, so units are pulled towards the place the formation held at
  // the start of the step.
  MoveToCenter();
  MoveForward();
  MoveHorizontal(_sliderPosition);
  DetectEnemyFormation();
  // Computed after detection, so detection always works with the previous step's radius.
  _detectionRadius = std::sqrt(static_cast<float>(units.size())) / _detectionRadiusDividion;
}

// Destroyed units leave the list here even if nobody called RemoveUnit for them; the others keep
// their order.
void UnitFormation::ClearIfNull() {
  std::erase_if(units, [](const tl::Ref<tl::Rigidbody>& unit) { return !unit; });
}

// _hpCache runs parallel to units by index and spares a component lookup per unit on every step.
int UnitFormation::GetAllUnitHp() {
  _hpCache.resize(units.size());
  // Summed wide and shown saturated, as each unit's own count is.
  std::int64_t total = 0;
  // Two units with 2000000000 points each add up to 4000000000 here, which is returned as
  // 2147483647.
  for (std::size_t i = 0; i < units.size(); ++i) {
    const tl::Rigidbody* body = units[i].get();
    if (!body) continue;
    HpEntry& entry = _hpCache[i];
    // Removing a unit shifts the later ones to lower indexes, so an entry is valid only while its
    // handle matches the body now at that index. An entry without a live UnitHp is looked up
    // again.
    if (entry.body != units[i].handle() || entry.hp.isNull()) {
      entry.body = units[i].handle();
      entry.hp = body->getComponent<UnitHp>();
    }
    if (const UnitHp* hp = entry.hp.get()) total += hp->currentHpCount;
  }
  return tl::saturating::clamp32(total);
}

// Without a GameManager this answers false, and canInteract does too: the units still turn and
// gather, but the formation neither runs nor slides.
static bool gameEnded() {
  GameManager* manager = GameManager::Instance();
  return manager && manager->GAME_ENDED;
}

static bool canInteract() {
  GameManager* manager = GameManager::Instance();
  return manager && manager->CAN_INTERACT;
}

void UnitFormation::RotateToTarget() {
  if (gameEnded()) return;
  const tl::Transform* target = _target.get();
  const tl::Quaternion identity{1, 0, 0, 0};
  // The share of the remaining turn made in one step: with a step of 0.02 s it is 0.2, so a unit
  // eases round to its target. The clamp keeps long steps from overshooting.
  const float turn = tl::mathf::clamp01(tl::Time::fixedDeltaTime() * 10);
  for (const tl::Ref<tl::Rigidbody>& unit : units) {
    tl::Rigidbody* body = unit.get();
    if (!body) continue;
    tl::Transform& t = body->transform();
    // Without a target the unit snaps straight to the identity rotation; only turning towards a
    // target is eased.
    if (!target) {
      // Skipping a rotation that is already the identity spares the physics layer a
      // teleport of every resting unit on every step.
      if (t.rotation() != identity) t.setRotation(identity);
      continue;
    }
    _direction = tl::vec::normalized(target->position() - t.position());
    t.setRotation(
        tl::rot::lerp(t.rotation(), tl::rot::lookRotation(_direction, tl::vec::up), turn));
  }
}

void UnitFormation::MoveToCenter() {
  if (gameEnded()) return;
  const tl::Transform* target = _target.get();
  const tl::Vector3 center = transform().position();
  // The target only changes where the units head and which pull factor applies; the distance used
  // below is still measured from the formation's own position.
  const tl::Vector3 aim = target ? target->position() : center;
  const float factor = (target ? unitSpeedInFight : unitSpeed) * tl::Time::fixedDeltaTime();
  for (const tl::Ref<tl::Rigidbody>& unit : units) {
    tl::Rigidbody* body = unit.get();
    // FixedUpdate has already dropped such entries, but MoveToCenter is also an operation of its
    // own and can meet them.
    if (!body) {
      Log::_("UNIT NULL", "f00");
      continue;
    }
    const tl::Vector3 position = body->transform().position();
    // Normalised in three dimensions and flattened afterwards, so a height difference shortens the
    // sideways part. For a centre 3 m ahead and 4 m below, d is (0, -0.8, 0.6) and direction is
    // (0, 0, 0.6).
    const tl::Vector3 d = tl::vec::normalized(aim - position);
    direction = {d.x, 0, d.z};
    distanceToCenter = tl::vec::distance(center, position);
    // Without a target the product is simply the flat offset times the factor. In the example
    // above the distance is 5, so 0.6 × 5 = 3; a pull of 40 and a step of 0.02 s make the factor
    // 0.8 and the speed 2.4 m/s. The vertical part is set to zero on each call.
    body->setVelocity(direction * factor * distanceToCenter);
  }
}

void UnitFormation::MoveForward() {
  if (!canInteract()) return;
  tl::Transform& t = transform();
  t.setPosition(t.position() + t.forward() * tl::Time::fixedDeltaTime() * currentForwardSpeed);
}

void UnitFormation::MoveHorizontal(float sliderValue) {
  if (!canInteract()) return;
  tl::Transform& t = transform();
  const tl::Vector3 position = t.position();
  // With an offset of 6, slider values 0, 0.5 and 1 aim at x = -3, 0 and 3 in world space; height
  // and forward position are taken from where the crowd is now.
  const tl::Vector3 goal{(sliderValue - 0.5f) * _horizontalOffset, position.y, position.z};
  t.setPosition(tl::vec::slerp(position, goal, tl::mathf::clamp01(tl::Time::deltaTime() * _speed)));
}

// Called when OnWin is raised. GAME_ENDED is already set by then, so MoveToCenter no longer sets
// velocities on the bodies made kinematic here.
void UnitFormation::Idle() {
  for (const tl::Ref<tl::Rigidbody>& unit : units) {
    tl::Rigidbody* body = unit.get();
    if (!body) continue;
    if (UnitAnimation* animation = body->getComponent<UnitAnimation>())
      animation->StartAnimation(0);
    body->setKinematic(true);
  }
}

// ---- list edits ------------------------------------------------------------------------

void UnitFormation::RemoveUnit(tl::Rigidbody* unit) {
  if (!unit) return;
  // Only the first occurrence is taken out, and an unlisted body changes nothing. The body itself
  // is not destroyed.
  const auto it = std::find(units.begin(), units.end(), tl::Ref<tl::Rigidbody>(unit));
  if (it != units.end()) units.erase(it);
}

void UnitFormation::Remove(const std::vector<tl::Ref<UnitLevel>>& unitLevels) {
  // One pass over the crowd, whatever the size of the batch: each listed body takes out
  // its first occurrence.
  std::map<tl::Handle, int> pending;
  // Counts how many occurrences each body may lose: a unit named twice in the batch can take out
  // two entries. Levels that are gone or have no body are passed over.
  for (const tl::Ref<UnitLevel>& level : unitLevels) {
    const UnitLevel* unitLevel = level.get();
    if (!unitLevel) continue;
    if (const tl::Rigidbody* body = unitLevel->getComponent<tl::Rigidbody>())
      ++pending[body->handle()];
  }
  if (pending.empty()) return;
  // The counts are captured by reference because the algorithm may copy its predicate, and copies
  // must share them. With units A, B, A and a batch of just A, the first A uses up the count and
  // B, A remain.
  std::erase_if(units, [&](const tl::Ref<tl::Rigidbody>& unit) {
    auto it = pending.find(unit.handle());
    if (it == pending.end() || it->second == 0) return false;
    --it->second;
    return true;
  });
}

// Draws the radius stored by the last full physics step, in blue.
void UnitFormation::OnDrawGizmos() {
  tl::Gizmos::setColor({0, 0, 1, 1});
  tl::Gizmos::DrawWireSphere(transform().position(), _detectionRadius);
}
