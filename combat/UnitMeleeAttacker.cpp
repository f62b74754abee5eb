/*
 * Sorts a touched opponent by its UnitType: melee figures and towers go to Combat as pairs, while
 * a boss is fought here by the coroutine Attacking. The reference capturedBoss serves as lock and
 * loop condition at once. While it is set, new contacts are ignored and the swings repeat; when
 * the boss is destroyed it reads as empty, the loop ends and contacts count again.
 */
#include "combat/UnitMeleeAttacker.h"

#include "combat/Combat.h"
#include "combat/UnitType.h"
#include "core/Log.h"
#include "core/Tools.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"

TL_DESCRIBE(UnitMeleeAttacker) {
  d.summary("queues melee pairs on contact and swings at a touched boss on a timer");
  d.needs("Combat", "its melee pairs are never fought");
  d.field("_enemyLayer", &UnitMeleeAttacker::_enemyLayer)
      .describe("layers of the figures this unit fights")
      .example("[10, 13]")
      .expectNonEmpty("the unit never fights anything it touches");
  d.field("unitHp", &UnitMeleeAttacker::unitHp).describe("the unit's own hit points");
  d.field("unitAnimation", &UnitMeleeAttacker::unitAnimation).describe("the unit's animation");
  d.field("_bossAttackDelay", &UnitMeleeAttacker::_bossAttackDelay)
      .describe("length of one swing at the boss", "s")
      .example("0.5");
  d.runtime("capturedBoss", &UnitMeleeAttacker::capturedBoss)
      .describe("hit points of the boss this unit attacks");
}

void UnitMeleeAttacker::Start() {
  _waitForAttack = tl::WaitForSeconds{_bossAttackDelay};
}

void UnitMeleeAttacker::OnCollisionEnter(const tl::Collision& collision) {
  if (capturedBoss) return;
  tl::GameObject* other = collision.gameObject;
  if (!other || !Tools::HasLayer(_enemyLayer, other->layer())) return;
  const UnitType* kind = other->getComponent<UnitType>();
  UnitHp* otherHp = other->getComponent<UnitHp>();
  if (!kind || !otherHp) return;
  switch (kind->unitType) {
    case UnitType::Type::Melee:
    case UnitType::Type::Tower:
      if (Combat* combat = Combat::Instance()) combat->AddCombatPair(CombatPair(unitHp, otherHp));
      break;
    case UnitType::Type::Boss:
      Log::_("> ATTACK BOSS", "f00");
      // Set before the coroutine starts, because the loop there tests it first and would end
      // without a swing.
      capturedBoss = otherHp;
      StartCoroutine(Attacking());
      break;
    case UnitType::Type::Range:
      break;
  }
}

// Damage lands at the end of each wait. A unit with 3 hit points and a delay of 0.5 s takes a boss
// from 10 to 7, 4, 1 and -2, so the fourth swing, after about 2 s, destroys it.
tl::Routine UnitMeleeAttacker::Attacking() {
  while (capturedBoss) {
    if (UnitAnimation* animation = unitAnimation.get()) {
      if (tl::Animator* animator = animation->_animator.get()) animator->ResetTrigger("animation");
      animation->StartAnimation(10);
    }
    Log::_("AttackBoss", "f00");
    co_await _waitForAttack;
    if (UnitAnimation* animation = unitAnimation.get()) animation->StartAnimation(0);
    // Looked up again after the wait, since other units may have destroyed the boss meanwhile.
    UnitHp* boss = capturedBoss.get();
    if (!boss) {
      if (UnitAnimation* animation = unitAnimation.get()) animation->StartAnimation(0);
    } else if (const UnitHp* own = unitHp.get(); own && own->currentHpCount > 0) {
      // A unit struck down earlier in this frame is still there until the frame ends; its
      // count of 0 or less must not heal the boss.
      boss->ReduceHp(own->currentHpCount);
    }
  }
}
