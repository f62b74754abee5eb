/*
 * Decides what a figure's contacts lead to and reports deaths and recruits through the callbacks
 * set by Register. Solid and trigger contacts share KillOrDie; only a solid contact that matched
 * none of its rules goes on to recruiting.
 */
#include "combat/UnitInterraction.h"

#include "combat/UnitEnemy.h"
#include "core/Log.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(UnitInterraction) {
  d.summary("a figure's contacts: kills idle enemies, dies on layer 6, recruits neutral figures");
  d.runtime("canBeTarget", &UnitInterraction::canBeTarget)
      .describe("free to be chosen by a hunting enemy");
  d.field("isRecruited", &UnitInterraction::isRecruited)
      .describe("a neutral figure that may be recruited");
  d.runtimeValue<bool>("hasOnKilled", [](const UnitInterraction& u) {
     return static_cast<bool>(u.onKilled);
   }).describe("whether a death callback is set");
  d.runtimeValue<bool>("hasOnAdd", [](const UnitInterraction& u) {
     return static_cast<bool>(u.onAdd);
   }).describe("whether a recruit callback is set");
}

void UnitInterraction::Register(Callback onKilledOutside, Callback onAddOutside) {
  // Either callback may be empty, because each use tests it before calling.
  onKilled = std::move(onKilledOutside);
  onAdd = std::move(onAddOutside);
}

bool UnitInterraction::KillOrDie(tl::GameObject& other) {
  if (other.layer() == kEnemyLayer) {
    UnitEnemy* enemy = other.getComponent<UnitEnemy>();
    // Activation clears canBeKilled, so touching an enemy that has woken up does nothing here;
    // that meeting is settled by the enemy's duel.
    if (enemy && !enemy->canKillUnit && enemy->canBeKilled) {
      tl::Destroy(other);
      return true;
    }
  }
  if (other.layer() == kLethalLayer) {
    // Copied first: the callback may replace or clear the figure's callbacks.
    if (Callback report = onKilled) report(&gameObject());
    tl::Destroy(gameObject());
    return true;
  }
  return false;
}

void UnitInterraction::OnCollisionEnter(const tl::Collision& collision) {
  tl::GameObject* other = collision.gameObject;
  if (!other || KillOrDie(*other)) return;
  if (other->layer() != kNeutralLayer) return;
  UnitInterraction* neutral = other->getComponent<UnitInterraction>();
  if (!neutral || !neutral->isRecruited) return;
  Log::_("INTERRACT", "00f", this);
  // The flag isRecruited is not cleared here: until the receiver does so, each further solid
  // contact with the same neutral figure calls onAdd again.
  if (Callback recruit = onAdd) recruit(other);
}

void UnitInterraction::OnTriggerEnter(tl::Collider& other) {
  // The result is dropped because a trigger contact never recruits.
  KillOrDie(other.gameObject());
}

void UnitInterraction::OnDestroy() {
  // A scene being unloaded or an application quitting kills nobody: reporting then would
  // empty the squad and declare a win that lands in the next scene.
  if (world().unloadingScene() || world().quitting()) return;
  if (Callback report = onKilled) report(&gameObject());
}
