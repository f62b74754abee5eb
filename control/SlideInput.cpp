/*
 * Relays slider values to OnSlide subscribers and keeps the snap position that a release tweens
 * back to. The slider is listened to only between OnEnable and OnDisable, and SendSlideValue is
 * the one place where values from it arrive.
 */
#include "control/SlideInput.h"

#include "core/Log.h"
#include "platform/core/Describe.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(SlideInput) {
  d.summary("turns the slider into a three-position switch: snap zones, snap back on release");
  d.field("_slider", &SlideInput::_slider).describe("the slider watched and sprung back");
  d.field("_backDuration", &SlideInput::_backDuration)
      .describe("duration of the spring back to the zone's snap position", "s")
      .example("0.2");
  d.field("ease", &SlideInput::ease).describe("curve of the spring back");
  d.runtime("currentSlideValue", &SlideInput::currentSlideValue)
      .describe("snap position of the zone last touched: 0, 0.5 or 1");
  d.operation("OnEndChangeValue", &SlideInput::OnEndChangeValue);
}

void SlideInput::Awake() {
  // The listener is attached only when the component is enabled, after this: centring
  // the widget leaves the snap position at 0.
  tl::Slider* slider = _slider.get();
  if (!slider) return;
  slider->setValue(0.5f);
  // Raised by hand because no listener relays the widget's change yet; only handlers subscribed by
  // this point hear the 0.5.
  if (!OnSlide.empty()) OnSlide.raise(slider->value());
}

void SlideInput::OnEnable() {
  tl::Slider* slider = _slider.get();
  if (!slider) return;
  tl::Ref<SlideInput> self(this);
  // Remembers the slider actually subscribed to, so OnDisable detaches from that one even if
  // _slider points elsewhere by then.
  _listening = slider;
  _listener = slider->valueChanged.subscribe([self](float value) {
    if (SlideInput* input = self.get()) input->SendSlideValue(value);
  });
}

void SlideInput::OnDisable() {
  if (tl::Slider* slider = _listening.get()) slider->valueChanged.unsubscribe(_listener);
  _listening.reset();
}

void SlideInput::SendSlideValue(float value) {
  // Subscribers see each value before the snap position follows it.
  OnSlide.raise(value);
  // A value such as 0.25 matches no branch, so a drag from 0.05 to 0.25 still springs back to 0.
  if (value >= 0 && value <= 0.1f) {
    currentSlideValue = 0;
  } else if (value >= 0.9f && value <= 1) {
    Log::_("OnEndChangeValue", "f00", this);
    currentSlideValue = 1;
  } else if (value >= 0.4f && value <= 0.6f) {
    currentSlideValue = 0.5f;
  }
}

void SlideInput::OnEndChangeValue() {
  tl::Slider* slider = _slider.get();
  if (!slider) return;
  tl::Tweens::sliderValue(*slider, currentSlideValue, _backDuration).setEase(ease);
}
