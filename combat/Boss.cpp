/*
 * Runs the boss's attacks as a chain of delayed calls: a first contact schedules Attack, which
 * schedules both the hit (Attacking) and Reload, and Reload schedules the next Attack if somebody
 * is in reach. Because _attacking is set once and not cleared here, contacts start a single chain.
 * Destruction during play ends in a call to the game manager's Win.
 */
#include "combat/Boss.h"

#include <vector>

#include "combat/UnitHp.h"
#include "core/GameManager.h"
#include "core/Tools.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(Boss) {
  d.summary("the boss: swings at units in reach after the first contact; wins when destroyed");
  d.needs("GameManager", "it reads or raises the game state through it");
  d.field("_layer", &Boss::_layer)
      .describe("layers of the player's units the boss strikes")
      .example("[9]");
  d.field("_unitAnimation", &Boss::_unitAnimation).describe("the boss's animation");
  d.field("_attackRadius", &Boss::_attackRadius)
      .describe("radius of the area hit around the boss", "m")
      .example("3");
  d.field("_startAttackDelay", &Boss::_startAttackDelay)
      .describe("from the first contact to the first swing", "s")
      .example("0.4");
  d.field("_attackDelay", &Boss::_attackDelay)
      .describe("from the start of a swing to the reload", "s")
      .example("1.2");
  d.field("_killDelay", &Boss::_killDelay)
      .describe("from the start of a swing to its hit", "s")
      .example("0.6");
  d.field("_reloadDelay", &Boss::_reloadDelay)
      .describe("from a reload to the next swing", "s")
      .example("0.4");
  d.field("_damage", &Boss::_damage)
      .describe("hit points taken from each unit struck")
      .example("2");
  d.runtime("_attacking", &Boss::_attacking).describe("the attack cycle has started");
  // These names match the strings passed to Invoke, so renaming one means changing both.
  d.invokable("Attack", &Boss::Attack);
  d.invokable("Attacking", &Boss::Attacking);
  d.invokable("Reload", &Boss::Reload);
}

void Boss::OnCollisionEnter(const tl::Collision& collision) {
  if (_attacking) return;
  const tl::GameObject* other = collision.gameObject;
  if (!other || !Tools::HasLayer(_layer, other->layer())) return;
  // Set before the delay runs, so that further contacts during the wait do not start a second
  // chain.
  _attacking = true;
  Invoke("Attack", _startAttackDelay);
}

void Boss::Attack() {
  if (UnitAnimation* animation = _unitAnimation.get()) animation->StartAnimation(1);
  Invoke("Reload", _attackDelay);
  Invoke("Attacking", _killDelay);
}

// Reach is measured at the moment of the hit, so a unit that left since the swing began is spared.
void Boss::Attacking() {
  // A unit with several colliders in reach is struck once per collider.
  const std::vector<tl::Collider*> struck =
      tl::Physics::OverlapSphere(transform().position(), _attackRadius, _layer);
  for (tl::Collider* collider : struck)
    if (auto* hp = collider->gameObject().getComponent<UnitHp>()) hp->ReduceHp(_damage);
}

void Boss::Reload() {
  if (UnitAnimation* animation = _unitAnimation.get()) animation->StartAnimation(0);
  // Nobody in reach: the cycle rests for good, as _attacking stays set.
  if (CheckHasEnemy()) Invoke("Attack", _reloadDelay);
}

// Makes the same query as the hit, but counts colliders on the layers even if their objects have
// no UnitHp.
bool Boss::CheckHasEnemy() const {
  return !tl::Physics::OverlapSphere(transform().position(), _attackRadius, _layer).empty();
}

void Boss::OnDestroy() {
  // Only a boss that falls in its level wins it; one torn down with its scene or with the
  // application must not carry a win into whatever comes next.
  if (world().unloadingScene() || world().quitting()) return;
  if (GameManager* game = GameManager::Instance()) game->Win();
}

void Boss::OnDrawGizmos() {
  tl::Gizmos::setColor({0, 0, 0, 1});
  tl::Gizmos::DrawWireSphere(transform().position(), _attackRadius);
}
