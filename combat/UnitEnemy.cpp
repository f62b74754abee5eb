#include "combat/UnitEnemy.h"

#include "platform/core/Describe.h"

TL_DESCRIBE(UnitEnemy) {
  d.summary("a single enemy figure; idle ones die when a player's figure touches them");
  d.runtime("canBeKilled", &UnitEnemy::canBeKilled);
  d.runtime("canKillUnit", &UnitEnemy::canKillUnit);
}
