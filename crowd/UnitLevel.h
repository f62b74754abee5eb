#pragma once
// UnitLevel: the merge level a unit belongs to, 0-based, set in the unit's template.
#include "platform/core/Component.h"

class UnitLevel : public tl::Component {
  TL_COMPONENT(UnitLevel)
 public:
  int levelIndex = 0;  // level data
};
