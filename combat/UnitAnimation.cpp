/*
 * Turns requests for an animation index into writes of one animator parameter. Each request stores
 * its index in currentIndex first, and the overload without arguments does the writing, at once or
 * through a delayed Invoke.
 */
#include "combat/UnitAnimation.h"

#include "platform/core/Describe.h"

TL_DESCRIBE(UnitAnimation) {
  d.summary("requests animation indices through the animator's int parameter \"animation\"");
  d.field("_animator", &UnitAnimation::_animator)
      .describe("the animator that receives the animation index");
  d.field("_animateOnStart", &UnitAnimation::_animateOnStart)
      .describe("apply _index before the first frame");
  d.field("_index", &UnitAnimation::_index).describe("animation index applied at start");
  d.runtime("currentIndex", &UnitAnimation::currentIndex)
      .describe("the animation index last asked for");
  d.operation("StartAnimation",
              static_cast<void (UnitAnimation::*)()>(&UnitAnimation::StartAnimation));
  d.operation("StartAnimation",
              static_cast<void (UnitAnimation::*)(int)>(&UnitAnimation::StartAnimation));
  d.operation("StartAnimation",
              static_cast<void (UnitAnimation::*)(int, float)>(&UnitAnimation::StartAnimation));
  // The same name is passed as a string to Invoke by the delayed overload, so the two have to
  // change together.
  d.invokable("StartAnimation",
              static_cast<void (UnitAnimation::*)()>(&UnitAnimation::StartAnimation));
}

void UnitAnimation::Start() {
  if (!_animateOnStart) return;
  currentIndex = _index;
  StartAnimation();
}

void UnitAnimation::StartAnimation() {
  if (tl::Animator* animator = _animator.get()) animator->SetInteger("animation", currentIndex);
}

void UnitAnimation::StartAnimation(int index) {
  currentIndex = index;
  StartAnimation();
}

// StartAnimation(5, 1) followed half a second later by StartAnimation(7) writes 7 at once and 7
// again when the second is up; 5 never reaches the animator.
void UnitAnimation::StartAnimation(int index, float time) {
  currentIndex = index;
  Invoke("StartAnimation", time);
}
