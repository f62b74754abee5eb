#pragma once
// SlideInput: makes the slider a three-position switch that can be dragged freely in
// between. Every value change is passed on through OnSlide, then remembered as a snap
// position when it falls in a zone (both bounds inclusive, tested in this order): left
// 0 to 0.1 snaps to 0, right 0.9 to 1 to 1, centre 0.4 to 0.6 to 0.5; values in the
// gaps change nothing. On release (OnEndChangeValue, bound in level data) the slider is
// tweened back to the snap position, and the tween's steps are value changes like any.
//
// The widget starts at 0.5, but the snap position starts at 0: a first change straight
// into a gap followed by a release goes to the left end.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Slider.h"

class SlideInput : public tl::Component {
  TL_COMPONENT(SlideInput)
 public:
  tl::Event<SlideInput, float> OnSlide;  // the widget's new value
  float currentSlideValue = 0;           // the snap position: 0, 0.5 or 1

  // The finger is lifted: tween back to the snap position. Tweens are not stored, so a
  // second release while one runs starts a second on the same value.
  void OnEndChangeValue();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SendSlideValue(float value);

  tl::Ref<tl::Slider> _slider;
  float _backDuration = 0;
  tl::Ease ease = tl::Ease::Unset;

  tl::Ref<tl::Slider> _listening;  // where SendSlideValue is attached
  tl::SubscriptionId _listener = 0;
};
