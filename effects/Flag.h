#pragma once
// Flag: a cloth flag that waves by driving two blend shapes of its meshes up and down
// between 0 and 100, each at its own rate, and that is raised when the level is won.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/SkinnedMeshRenderer.h"

class GameManager;

class Flag : public tl::Component {
  TL_COMPONENT(Flag)
 public:
  std::vector<tl::Ref<tl::SkinnedMeshRenderer>> skinnedMesh;  // level data
  // Weights are not clamped: a rise may end past 100, a fall below 0, by one frame's change.
  float bShape_1 = 0;
  bool toGrowe_1 = true;
  float bShape_1Speed = 0;  // weight per second; level data
  float bShape_2 = 0;
  bool toGrowe_2 = true;
  float bShape_2Speed = 0;  // weight per second; level data

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The raising animation: child 2 of the flag sinks to local y -3, then child 1 rises to
  // local y 0. A flag with fewer children animates the ones it has.
  void GrowUp();

 private:
  tl::Ref<GameManager> _gameManager;
  tl::SubscriptionId _winSubscription = 0;
};
