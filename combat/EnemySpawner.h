#pragma once
// EnemySpawner: an enemy formation waiting on the track. It spawns its units around itself
// one per frame, keeps them turned back and drawn to its centre while idle, sends them at
// the player's crowd once engaged (SetTarget), and reports and removes itself when its last
// unit is gone.
#include <functional>
#include <utility>
#include <vector>

#include "combat/EngageableTarget.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

class EnemySpawner : public tl::Component, public EngageableTarget {
  TL_COMPONENT(EnemySpawner)
 public:
  // Level data.
  tl::Template _enemyMeleeTemplate;
  // Units placed in the editor may already be listed; spawned ones are appended.
  std::vector<tl::Ref<tl::Rigidbody>> units;
  int count = 0;
  float unitSpeed = 0;
  float unitSpeedInFight = 0;
  float _radius = 0;  // only drawn by the editor
  tl::Ref<tl::Text> _unitCountPresenter;

  // Run time, set by SetTarget.
  std::function<void()> OnUnitOverCallback;
  tl::Ref<tl::Transform> _target;
  tl::Vector3 _direction{0, 0, 0};

  // Engages the formation: its units run at `target` from the next step on, and
  // `callback` is called once when the formation has lost all its units.
  void SetTarget(tl::Ref<tl::Transform> target, std::function<void()> callback);
  // The crowd engages the formation found on its collider's own object: SetTarget.
  bool engagedThroughChildren() const override { return false; }
  void Engage(tl::Ref<tl::Transform> attacker, std::function<void()> onDefeated) override {
    SetTarget(attacker, std::move(onDefeated));
  }
  // A further spawning routine of `count` units, side by side with any running one.
  void Spawn(int count);
  // One movement pass over the units, as the physics step makes it.
  void MoveToTarget();

  void Start() override;
  void FixedUpdate() override;

 private:
  tl::Routine Spawning(int count);
  void RotationPass();
  bool _removed = false;  // the wiped-out formation has reported and asked to be destroyed
};
