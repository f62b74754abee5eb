#pragma once
// UnitLevelList: the unit level table; row k holds the merge rule for units of level k.
#include <vector>

#include "core/Singleton.h"
#include "crowd/UnitLevelStruct.h"

class UnitLevelList : public Singleton<UnitLevelList> {
  TL_COMPONENT(UnitLevelList)
 public:
  std::vector<UnitLevelStruct> unitLevelStructs;  // level data

  // A copy of the first row whose requiredLevelIndexToMerge is `levelIndex`; a row of
  // zeros and no template when there is none.
  UnitLevelStruct GetUnitLevel(int levelIndex) const;
};
