#pragma once
// Weigher: a weighing scale. Each of the squad's figures (layer 9, or the main figure on
// 12) that collides with it is weighed once: it stops for good, leaves the squad, goes to
// layer 0 so it is not weighed again, and the needle turns 6 degrees further and the
// platform sinks by a hundredth of the weight. Every weighing restarts both tweens from
// where the previous ones stand.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace tl {
class Transform;
}

class Weigher : public tl::Component {
  TL_COMPONENT(Weigher)
 public:
  static constexpr int kUnitLayer = 9;
  static constexpr int kMainUnitLayer = 12;
  static constexpr int kWeighedLayer = 0;
  static constexpr float kDegreesPerUnit = 6;
  static constexpr float kTweenTime = 0.4f;
  static constexpr float kWeighedDrag = 5;

  float _weight = 0;
  float _startAngle = 0;  // degrees about the needle's local Z
  float baseY = 0;        // the platform's local Y at rest

  void Start() override;
  void OnCollisionEnter(const tl::Collision& collision) override;

 private:
  tl::Ref<tl::Transform> cursor;
  tl::Ref<tl::Transform> weigherBase;
  tl::TweenHandle rotateTween;
  tl::TweenHandle moveTween;
};
