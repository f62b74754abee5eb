// The crowd's engagement of enemy formations and counter towers: detection, the hand-over
// of the end-of-fight callback, and the run that resumes once the enemy is gone.
#include "combat/EngageableTarget.h"
#include "core/GameManager.h"
#include "core/Log.h"
#include "crowd/UnitFormation.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace {

// A target that answers for the collider's own object alone (an enemy formation) comes
// first; otherwise the nearest one on the object or above it that answers for its children
// (a tower and its parts).
EngageableTarget* engageableTargetOf(tl::GameObject& hit) {
  for (EngageableTarget* target : hit.getComponents<EngageableTarget>())
    if (!target->engagedThroughChildren()) return target;
  for (const tl::Transform* at = &hit.transform(); at; at = at->parent())
    for (EngageableTarget* target : at->gameObject().getComponents<EngageableTarget>())
      if (target->engagedThroughChildren()) return target;
  return nullptr;
}

}  // namespace

void UnitFormation::DetectEnemyFormation() {
  GameManager* manager = GameManager::Instance();
  if (!manager || !manager->CAN_INTERACT || _target) return;
  const std::vector<tl::Collider*> found =
      tl::Physics::OverlapSphere(transform().position(), _detectionRadius, _enemyFormationLayer);
  if (found.empty()) return;
  Log::_("> FIND ENEMY FORMATION", "f00");
  tl::Collider& enemy = *found.front();
  _target = &enemy.transform();
  manager->CAN_INTERACT = false;

  // The enemy may outlive this formation (a scene load), so the callback holds a handle.
  tl::Ref<UnitFormation> self(this);
  auto callback = [self] {
    if (UnitFormation* formation = self.get()) formation->OnDestroyEnemyFormationCallback();
  };
  if (EngageableTarget* target = engageableTargetOf(enemy.gameObject()))
    target->Engage(tl::Ref<tl::Transform>(&transform()), callback);
  currentForwardSpeed = moveForwardSpeedInFight;
}

void UnitFormation::OnDestroyEnemyFormationCallback() {
  Log::_("> OnDestroyEnemyFormationCallback", "f00");
  // After the current frame time: about one frame.
  Invoke("ClearTarget", tl::Time::deltaTime());
}

void UnitFormation::ClearTarget() {
  _target.reset();
  currentForwardSpeed = moveForwardSpeed;
  GameManager* manager = GameManager::Instance();
  // A fight that ends after the level was won or lost must not set the crowd running again.
  if (manager && !manager->GAME_ENDED) manager->CAN_INTERACT = true;
}
