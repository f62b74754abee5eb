#pragma once
// UnitMeleeAttacker: on a player's unit. Touching a melee figure or a tower queues a melee
// pair; touching the boss captures it, and the unit then swings at it on a timer, dealing
// its own current hit points with every swing.
#include "combat/UnitAnimation.h"
#include "combat/UnitHp.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/ValueTraits.h"

class UnitMeleeAttacker : public tl::Component {
  TL_COMPONENT(UnitMeleeAttacker)
 public:
  // Level data.
  tl::LayerMask _enemyLayer;
  tl::Ref<UnitHp> unitHp;
  tl::Ref<UnitAnimation> unitAnimation;
  float _bossAttackDelay = 0;

  // The boss being attacked; empty until the unit touches one.
  tl::Ref<UnitHp> capturedBoss;

  void Start() override;
  void OnCollisionEnter(const tl::Collision& collision) override;

 private:
  tl::Routine Attacking();

  // One swing's wait, made before the first frame and reused for every swing.
  tl::WaitForSeconds _waitForAttack{0};
};
