#include "crowd/UnitLevelStruct.h"

TL_DESCRIBE_RECORD(UnitLevelStruct) {
  r.field("levelIndex", &UnitLevelStruct::levelIndex);
  r.field("requiredLevelIndexToMerge", &UnitLevelStruct::requiredLevelIndexToMerge);
  r.field("unitTemplate", &UnitLevelStruct::unitTemplate);
  r.field("vergeCount", &UnitLevelStruct::vergeCount);
}
