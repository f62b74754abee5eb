#pragma once
// CounterGate: groups the halves of a gate and grants at most one bonus, through the crowd's
// spawn waves: the number of a "+" half, or the crowd times (factor - 1) for an "x" half.
#include <vector>

#include "gates/CounterType.h"
#include "gates/GatePart.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CounterGate : public tl::Component {
  TL_COMPONENT(CounterGate)
 public:
  std::vector<tl::Ref<GatePart>> _gateParts;  // level data
  bool _used = false;

  void Start() override;

 private:
  void Activate(int value, CounterType counterType);
};
