#pragma once
// UnitAnimation: drives a figure's animator through the single integer parameter
// "animation". Callers request an index; the figure's state machine picks the clip.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Animator.h"

class UnitAnimation : public tl::Component {
  TL_COMPONENT(UnitAnimation)
 public:
  // Level data; melee swings at the boss also reset a trigger on it directly.
  tl::Ref<tl::Animator> _animator;

  // The index most recently requested; 0 until the first request.
  int currentIndex = 0;

  // Writes currentIndex into "animation"; the only writer of that parameter.
  void StartAnimation();
  void StartAnimation(int index);
  // Sets the index now and applies whatever index is current once `time` has passed.
  void StartAnimation(int index, float time);

  void Start() override;

 private:
  bool _animateOnStart = false;
  int _index = 0;
};
