#pragma once
// Slider: a value between minValue and maxValue, moved by the player's finger or by code.
// Listeners hear of every change of the value, and only of a change; release() tells them
// the finger was lifted. The level-data value is the starting value and notifies no one.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/EventList.h"

namespace tl {

class Slider : public Component {
  TL_COMPONENT(Slider)
 public:
  EventList<float> onValueChanged;  // called with the new value
  EventList<> onRelease;

  Event<Slider, float> valueChanged;  // raised after onValueChanged, with the new value
  Event<Slider> released;

  float value() const { return value_; }
  // Clamped to [minValue, maxValue]; notifies only when the stored value changes. A NaN is
  // ignored.
  void setValue(float v);
  // Changes the value (clamped) without notifying anyone.
  void setValueWithoutNotify(float v);
  // The finger is lifted: runs onRelease, then the released event.
  void release();

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // A new range clamps the value into it, notifying as setValue does.
  void setMinValue(float v);
  void setMaxValue(float v);

  void Awake() override;

 private:
  float clamped(float v) const;

  float value_ = 0;
  float minValue_ = 0;
  float maxValue_ = 1;
};

}  // namespace tl
