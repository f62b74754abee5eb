/*
 * Describes the fields of one merge rule. With levelIndex 6 and vergeCount 3, a group of 5 units
 * waits, while a group of 6 becomes two merged units.
 */
#include "crowd/UnitLevelStruct.h"

TL_DESCRIBE_RECORD(UnitLevelStruct) {
  r.field("levelIndex", &UnitLevelStruct::levelIndex)
      .describe("fewest units of this level before a merge is tried");
  r.field("requiredLevelIndexToMerge", &UnitLevelStruct::requiredLevelIndexToMerge)
      .describe("the key by which the row is looked up");
  r.field("unitTemplate", &UnitLevelStruct::unitTemplate)
      .describe("the unit a merge at this level makes");
  r.field("vergeCount", &UnitLevelStruct::vergeCount)
      .describe("how many units of this level make one merged unit");
}
