#pragma once
// UnitEnemy: a single enemy figure on the track (layer 13). It stands idle (wandering, and
// killed by any touch of a player's figure) until an object on layer 14 enters its trigger
// volume. Then it claims the nearest free figure within its search radius, turns towards
// it and runs at it, and once close enough kills it in a short duel after which both are
// removed. Activation clears `canBeKilled` for good, whether or not a victim was found.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"

namespace tl {
class GameObject;
}

class UnitEnemy : public tl::Component {
  TL_COMPONENT(UnitEnemy)
 public:
  static constexpr int kActivatorLayer = 14;
  static constexpr int kVictimLayer = 9;
  // Nothing at this distance or farther is ever chosen.
  static constexpr float kNoCandidateDistance = 1000;
  static constexpr float kTurnToEnemyTime = 0.2f;
  static constexpr float kDuelTime = 1.2f;
  static constexpr int kDuelAnimation = 30;

  // Cleared for good when the enemy is activated.
  bool canBeKilled = true;
  // Set while the enemy hunts its victim.
  bool canKillUnit = false;
  tl::Ref<tl::GameObject> target;

  void OnTriggerEnter(tl::Collider& other) override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Activate();
  tl::Routine ToBattle(tl::Ref<tl::GameObject> victim);

  tl::LayerMask layer;  // searched for a victim
  float _speed = 0;
  float _rotateSpeed = 0;
  float _radiusToKill = 0;
  float _searchRadius = 0;
  tl::Template _killedParticle;
  // Working values of the latest hunting step.
  tl::Vector3 direction{0, 0, 0};
  tl::Quaternion lookRotation{1, 0, 0, 0};
  float distance = 0;
};
