#pragma once
// UnitLevelStruct: one row of the unit level table, the merge rule for units of one level.
#include "platform/core/Describe.h"
#include "platform/core/ValueTraits.h"

struct UnitLevelStruct {
  TL_RECORD(UnitLevelStruct)
  // Despite its name: how many units of this row's level must be present before a merge
  // at this level is tried.
  int levelIndex = 0;
  // The key GetUnitLevel looks rows up by.
  int requiredLevelIndexToMerge = 0;
  tl::Template unitTemplate;  // the unit a merge at this level produces
  int vergeCount = 0;         // units of this level that make one merged unit
};
