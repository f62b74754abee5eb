#pragma once
// RandomMove: makes a figure wander. Before its first frame it lays out `_count` random
// points on a grid of step `_multipler` around where it stands (at world height 0), then
// walks from one randomly picked point to the next at 0.5 units a second, facing where it
// goes within the first third of each leg. Destroying it stops the figure where it is.
#include <vector>

#include "combat/OwnMovement.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

class RandomMove : public tl::Component, public OwnMovement {
  TL_COMPONENT(RandomMove)
 public:
  // Seconds a leg takes per unit of length (0.5 units a second).
  static constexpr float kSecondsPerUnit = 2;
  // With no point to walk to, or standing on the one picked, the figure waits this long
  // before picking again, so a wander never spins on zero-length legs.
  static constexpr float kIdleRetry = 1;
  static constexpr int kWanderAnimation = 10;

  std::vector<tl::Vector3> _randomPositions;

  void Start() override;
  void OnDestroy() override;

 private:
  void Move();

  int _count = 0;
  int _range = 0;
  float _multipler = 0;
  tl::Vector3 _nextAngle{0, 0, 0};
  tl::TweenHandle move;
  tl::TweenHandle rotate;
};
