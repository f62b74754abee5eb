#pragma once
// UnitCounter: a free-standing counter for level data to drive. Each change, and the
// first frame, announces the value; there is no lower bound.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class UnitCounter : public tl::Component {
  TL_COMPONENT(UnitCounter)
 public:
  int count = 0;
  tl::Event<UnitCounter, int> OnUnitCountChange;

  void AddUnit();
  void RemoveUnit();

  void Start() override;
};
