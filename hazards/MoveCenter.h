#pragma once
// MoveCenter: slides its object towards a world position for a set time, with the engine's
// smooth damp (smoothing time 1 s, no speed limit), then rests wherever it got to. Added at
// run time to a figure an oil patch captures.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class MoveCenter : public tl::Component {
  TL_COMPONENT(MoveCenter)
 public:
  static constexpr float kSmoothTime = 1;

  tl::Vector3 to{0, 0, 0};
  float time = 0;             // seconds of movement left
  tl::Vector3 reff{0, 0, 0};  // the smoothing velocity carried from frame to frame

  void Configure(tl::Vector3 _to, float _time);

  void Update() override;
};
