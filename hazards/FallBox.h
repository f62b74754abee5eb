#pragma once
// FallBox: a figure hits boxes away, one after another, for the whole level. Each cycle
// creates a box at the start point, sets the figure's bool "hit" after
// _animateStickmanDelay, and _moveBoxDelay later clears it and pushes the box off with a
// random strength from _forcePoint; the next box comes _spawnBoxDelay after the push.
// Boxes of earlier cycles are left to remove themselves.
#include "hazards/Box.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"
#include "platform/ui/Animator.h"

class FallBox : public tl::Component {
  TL_COMPONENT(FallBox)
 public:
  // Level data.
  tl::Ref<tl::Animator> animator;
  tl::Template boxTemplate;  // carries a Box
  float _moveBoxDelay = 0;
  float _animateStickmanDelay = 0;
  float _spawnBoxDelay = 0;
  float forceRangeStart = 0;
  float forceRangeEnd = 0;
  tl::Vector3 _boxStartPosition{0, 0, 0};  // world space
  tl::Vector3 _forcePoint{0, 0, 0};        // world space

  tl::Ref<Box> boxInstance;  // the box of the current cycle

  void Start() override;

 private:
  void SpawnBox();
  void AnimateStickman();
  void MoveBox();
  void SetHit(bool hit);
};
