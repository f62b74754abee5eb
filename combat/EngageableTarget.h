#pragma once
// EngageableTarget: what the player's crowd fights when it finds it within its detection
// radius (an enemy formation, a counter tower). The crowd stands and fights; the target
// calls `onDefeated` once, when it is gone, so the crowd can run on.
//
// Declared here, below the crowd and the gates, so that the crowd engages towers without
// knowing them and the gates, which spawn through the crowd, stay above it.
#include <functional>

#include "platform/core/Object.h"

namespace tl {
class Transform;
}

class EngageableTarget {
 public:
  // Whether a collider on an object below the target's own also stands for it (a tower's
  // parts do; an enemy formation answers only for the collider on its own object).
  virtual bool engagedThroughChildren() const = 0;
  // The crowd at `attacker` engages the target.
  virtual void Engage(tl::Ref<tl::Transform> attacker, std::function<void()> onDefeated) = 0;

 protected:
  ~EngageableTarget() = default;
};
