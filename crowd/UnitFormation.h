#pragma once
// UnitFormation: the player's crowd. Every physics step its object runs forward and slides
// after the slider, and it pulls each of its units towards its position (or, while engaged,
// towards the target) by setting the unit's velocity. It finds enemy formations and counter
// towers within a radius that grows with the square root of its size, stands while it
// fights them, and runs on once they report that they are gone. It grows by spawn waves
// that end in a merge pass.
//
// It belongs to its scene: unlike the other singletons it is rebuilt with every load.
#include <cstdint>
#include <vector>

#include "combat/UnitHp.h"
#include "core/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Gizmos.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class GameManager;
class UnitLevel;

class UnitFormation : public Singleton<UnitFormation>, public tl::DrawsGizmos {
  TL_COMPONENT(UnitFormation)
 public:
  // A blue wire sphere of the detection radius at the crowd.
  void OnDrawGizmos() override;
  // Level data, in declaration order, with the run-time state between them.
  tl::Template _unitTemplate;  // the basic unit, spawned by Spawn(count)
  // The crowd. Entries of destroyed units stay until the next physics step drops them.
  std::vector<tl::Ref<tl::Rigidbody>> units;
  float moveForwardSpeed = 0;
  float moveForwardSpeedInFight = 1.5f;
  float unitSpeed = 0;  // pull factor while no target is set
  float unitSpeedInFight = 0;
  float unitSpeedInSpawn = 10;  // pull factor while a spawn wave runs
  tl::Ref<tl::Slider> _slider;
  float _horizontalOffset = 0;  // slider value v maps to world x = (v - 0.5) * offset
  tl::LayerMask _enemyFormationLayer;
  tl::Ref<tl::Text> _unitCountPresenter;
  tl::Ref<tl::Text> _unitHpCountPresenter;
  bool _merging = true;
  float _detectionRadius = 0;  // recomputed at the end of every physics step
  float _detectionRadiusDividion = 1;
  tl::Template _currentUnitTemplate;
  float currentForwardSpeed = 0;
  float _sliderPosition = 0.5f;
  float _speed = 0;  // rate of the sideways interpolation, per second
  tl::Ref<tl::Transform> _target;
  // Working values of the last unit handled by the rotation and pull passes.
  tl::Vector3 _direction{0, 0, 0};
  float distanceToCenter = 0;
  tl::Vector3 direction{0, 0, 0};
  float savedSpeed = 0;  // unitSpeed as it was before the running spawn waves

  // Entries in `units`, including those whose unit was destroyed since the last step.
  int UnitCount() const { return static_cast<int>(units.size()); }
  // Removes the first occurrence of the body; nothing when it is not listed.
  void RemoveUnit(tl::Rigidbody* unit);
  // Removes the body of each listed unit (its first occurrence) from `units`.
  void Remove(const std::vector<tl::Ref<UnitLevel>>& unitLevels);

  // A spawn wave of the basic unit, then one of the given template. The first unit is
  // created at once, the rest four per frame; 0.2 s after the last one a merge pass runs.
  void Spawn(int count);
  void Spawn(const tl::Template& unitTemplate, int count);
  // Hands the whole crowd, in list order, to the merger (when merging is on).
  void SendToMerge();

  void MoveHorizontal(float sliderValue);
  void MoveToCenter();

  // Engagement: the enemy reports the end of the fight through this callback.
  void OnDestroyEnemyFormationCallback();
  void ClearTarget();

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ClearIfNull();
  int GetAllUnitHp();
  void RotateToTarget();
  void MoveForward();
  void Idle();
  void DetectEnemyFormation();
  tl::Routine Spawning(int count, tl::Template unitTemplate);

  // Spawn waves that have raised unitSpeed and not yet restored it. Overlapping waves
  // save the speed once, when the first of them starts, and restore it once, when the
  // last of them ends.
  int _raisingSpawns = 0;
  tl::Ref<GameManager> _gameManager;  // where Idle is subscribed
  tl::SubscriptionId _winSubscription = 0;
  // Each unit's UnitHp, found once rather than on every step; entry i belongs to units[i]
  // while it names the same body.
  struct HpEntry {
    tl::Handle body;
    tl::Ref<UnitHp> hp;
  };
  std::vector<HpEntry> _hpCache;
};
