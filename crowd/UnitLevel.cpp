/*
 * Exposes a crowd unit's merge level to the describe system as one field.
 */
#include "crowd/UnitLevel.h"

#include "platform/core/Describe.h"

TL_DESCRIBE(UnitLevel) {
  d.summary("merge level of a crowd unit");
  d.field("levelIndex", &UnitLevel::levelIndex)
      .describe("the unit's level, from 0: the row of UnitLevelList that merges it");
}
