#pragma once
// Box: the component of a falling box. An explosion push releases it (making its body
// dynamic first, so a kinematic template holds its box in place until then), a tween may
// move it, and it removes itself when it falls into a trigger volume on layer 8.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

class Box : public tl::Component {
  TL_COMPONENT(Box)
 public:
  static constexpr int kRemoveLayer = 8;
  static constexpr float kForceRadius = 2;

  // Raised when a Move tween reaches its end.
  tl::Event<Box> OnEndMove;

  float power = 1;  // level data: the strength Force(from) uses

  // Tweens the world position to `to` over `duration` seconds, linearly.
  void Move(tl::Vector3 to, float duration);
  void Force(tl::Vector3 from);
  // An explosion push of strength `power` from `from` (radius 2, no upwards modifier),
  // applied as a force over the next physics step, not as an impulse.
  void Force(tl::Vector3 from, float power);

  void OnTriggerEnter(tl::Collider& other) override;
};
