#pragma once
// DOAnimation: animates its own object from a list of steps set in level data, without
// code. One step plays as a tween; two or more play as a sequence in which each step
// follows everything before it (append) or starts with the step before it (join).
// Animate() runs before the first frame when animateOnStart is set, or whenever
// something calls it; each call builds and starts a new animation beside any running one.
#include <cstdint>
#include <vector>

#include "effects/TweenData.h"
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

class DOAnimation : public tl::Component {
  TL_COMPONENT(DOAnimation)
 public:
  bool animateOnStart = false;
  tl::UpdateType updateType = tl::UpdateType::Normal;
  DOLocationType locationType = DOLocationType::Local;
  bool isLooped = false;       // read by sequences only: a single step takes loopCount anyway
  std::int32_t loopCount = 1;  // passed to the tween facility as it is (-1: endless)
  tl::LoopType loopType = tl::LoopType::Restart;
  std::vector<TweenData> tweenDatas;
  // The sequence the latest Animate() of two or more steps built.
  tl::TweenHandle sequence;

  void Start() override;
  void Animate();

 private:
  // The step's tween on this object, its target fixed now; none for an unknown type.
  tl::TweenHandle GetTween(const TweenData& tweenData, DOLocationType location);
};
