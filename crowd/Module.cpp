// The types this module describes, for the loader, `troopline components` and the schema.
#include "crowd/UnitFormation.h"
#include "crowd/UnitLevel.h"
#include "crowd/UnitLevelList.h"
#include "crowd/UnitLevelStruct.h"
#include "crowd/UnitMerge.h"
#include "platform/core/Describe.h"

void registerCrowdModule(tl::TypeRegistry& types) {
  tl::registerTypes<UnitFormation, UnitLevel, UnitLevelList, UnitLevelStruct, UnitMerge>(types);
}
