#pragma once
// Boss: an enemy figure with an attack cycle of its own. The first contact of a player's
// unit starts it: swing, a hit on every unit within reach a fixed time into the swing, a
// reload, and a new swing as long as units are in reach. Destroying the boss wins the level.
#include "combat/UnitAnimation.h"
#include "combat/WithLayer.h"
#include "platform/core/Object.h"
#include "platform/ui/Gizmos.h"

class Boss : public WithLayer, public tl::DrawsGizmos {
  TL_COMPONENT(Boss)
 public:
  // A black wire sphere of the attack radius around the boss.
  void OnDrawGizmos() override;
  // Level data; the inherited _layer holds the player's units' layers.
  tl::Ref<UnitAnimation> _unitAnimation;
  float _attackRadius = 0;
  float _startAttackDelay = 0;
  float _attackDelay = 0;
  float _killDelay = 0;
  float _reloadDelay = 0;
  int _damage = 0;

  // The cycle has been started; never cleared.
  bool _attacking = false;

  void OnCollisionEnter(const tl::Collision& collision) override;
  void OnDestroy() override;

 private:
  void Attack();
  void Attacking();
  void Reload();
  bool CheckHasEnemy() const;
};
