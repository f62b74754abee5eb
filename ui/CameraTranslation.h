#pragma once
// CameraTranslation: moves the camera's object after a target every physics step, keeping
// a fixed offset in world axes; in finish mode it travels to a finish point at a quarter of
// the rate instead. A win freezes it where it is. It never turns the camera.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

class GameManager;

class CameraTranslation : public tl::Component {
  TL_COMPONENT(CameraTranslation)
 public:
  // Level data, in declaration order.
  tl::Ref<tl::Transform> target;
  tl::Vector3 offset{0, 0, 0};                // world axes, not turned with the target
  float speed = 0;                            // interpolation factor per second; 0 after a win
  float height = 0;                           // read by no operation
  tl::Ref<tl::Transform> finishRotateTarget;  // read by no operation
  tl::Ref<tl::Transform> finishMovementTarget;
  bool isFinish = false;

  // Switches to finish mode for good.
  void FinishMotion() { isFinish = true; }

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Stop() { speed = 0; }

  tl::Ref<GameManager> _gameManager;
  tl::SubscriptionId _winSubscription = 0;
};
