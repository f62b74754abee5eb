#pragma once
// RotateActivator: the first time an object on layer 11 enters its trigger volume, asks the
// world rotator to turn the world by `_angle` degrees about this activator's position and
// up axis.
#include "hazards/WorldRotator.h"
#include "platform/core/Component.h"

class RotateActivator : public tl::Component {
  TL_COMPONENT(RotateActivator)
 public:
  static constexpr int kActivatorLayer = 11;

  // Level data.
  float _angle = 0;  // degrees
  tl::Ref<WorldRotator> _worldRotator;

  bool _rotated = false;  // fired; never cleared

  void OnTriggerEnter(tl::Collider& other) override;
};
