/*
 * Describes the merge table and finds a row by its key field, not by its position; UnitMerge, by
 * contrast, indexes the rows directly.
 */
#include "crowd/UnitLevelList.h"

#include "platform/core/Describe.h"

TL_DESCRIBE(UnitLevelList) {
  d.summary("the unit level table that the merger reads");
  d.field("unitLevelStructs", &UnitLevelList::unitLevelStructs)
      .describe("the merge rules: row k merges units of level k");
}

UnitLevelStruct UnitLevelList::GetUnitLevel(int levelIndex) const {
  for (const UnitLevelStruct& row : unitLevelStructs)
    if (row.requiredLevelIndexToMerge == levelIndex) return row;
  return {};
}
