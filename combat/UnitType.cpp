#include "combat/UnitType.h"

#include "platform/core/Describe.h"

TL_DEFINE_ENUM(UnitType::Type, "UnitType.Type",
               {{0, "Melee"}, {1, "Range"}, {2, "Tower"}, {3, "Boss"}});

TL_DESCRIBE(UnitType) {
  d.summary("kind of an enemy figure, read by the melee attacker");
  d.field("type", &UnitType::unitType);
}
