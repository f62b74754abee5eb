#pragma once
// DestroyInTime: destroys its object a set time after the component's first frame.
#include "platform/core/Component.h"

class DestroyInTime : public tl::Component {
  TL_COMPONENT(DestroyInTime)
 public:
  float _time = 0;  // seconds; level data, or Set before the first frame

  // Only matters before the first frame: the wait starts then with the value of that moment.
  void Set(float time) { _time = time; }

  void Start() override;
};
