/*
 * Keeps one number inside a range and tells listeners when it moves. setValue clamps, compares
 * with the stored value and notifies; the range setters feed the current value back through it,
 * while Awake and setValueWithoutNotify store silently. The clamp lets a NaN through, so its
 * callers deal with NaN first.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(Slider) {
  d.summary("a value the player drags between minValue and maxValue; events on change and release");
  d.engine();
  // A reference from a component or a binding on onValueChanged is enough to silence the warning;
  // bindings on onRelease alone are not.
  d.lint("unused-slider", [](const Slider& slider, LintScope& scope) {
    if (scope.inTemplate(slider) || scope.referenced(slider) ||
        !slider.onValueChanged.bindings.empty())
      return;
    scope.warn(slider,
               "nothing reads the slider: no component refers to it and its "
               "\"onValueChanged\" is empty",
               "refer to it from the component it steers (for example UnitFormation's "
               "\"_slider\") or bind \"onValueChanged\"");
  });
  d.field("value", &Slider::value_).describe("the slider's value at start").example("0.5");
  d.field("minValue", &Slider::minValue_).describe("the value at the left end");
  d.field("maxValue", &Slider::maxValue_).describe("the value at the right end");
  d.field("onValueChanged", &Slider::onValueChanged).describe("what is called with each new value");
  d.field("onRelease", &Slider::onRelease).describe("what is called when the finger lets go");
  d.operation("SetValue", &Slider::setValue);
  d.operation("Release", &Slider::release);
}

float Slider::clamped(float v) const {
  // A reversed range still bounds the value rather than leaving it unchecked.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  return std::clamp(v, lo, hi);
}

void Slider::setValue(float v) {
  // A NaN is unequal even to itself, so past this point it would be stored and notified on every
  // call.
  if (std::isnan(v)) return;
  const float next = clamped(v);
  if (next == value_) return;
  // Stored before anyone is told, so a listener that reads value() sees the new number.
  value_ = next;
  onValueChanged.Invoke(next);
  valueChanged.raise(next);
}

void Slider::setValueWithoutNotify(float v) {
  if (!std::isnan(v)) value_ = clamped(v);
}

void Slider::release() {
  onRelease.Invoke();
  released.raise();
}

void Slider::setMinValue(float v) {
  if (std::isnan(v)) return;
  minValue_ = v;
  // With value 0.25 in 0 to 1, a new minimum of 0.5 moves the value to 0.5 and notifies; lowering
  // the minimum again does not bring 0.25 back.
  setValue(value_);
}

void Slider::setMaxValue(float v) {
  if (std::isnan(v)) return;
  maxValue_ = v;
  setValue(value_);
}

void Slider::Awake() {
  // Level data may start the value outside its range; bringing it in is not a change.
  if (std::isnan(value_)) value_ = minValue_;
  value_ = clamped(value_);
}

}  // namespace tl
