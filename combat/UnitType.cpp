/*
 * Describes the opponent kinds and the component holding one. The numbers repeat the enumerator
 * values in the header, so both lists have to change together.
 */
#include "combat/UnitType.h"

#include "platform/core/Describe.h"

TL_DEFINE_ENUM(UnitType::Type, "UnitType.Type",
               {{0, "Melee", "fought in melee pairs"},
                {1, "Range", "ignored by the melee attacker"},
                {2, "Tower", "fought in melee pairs"},
                {3, "Boss", "struck with timed swings"}});

TL_DESCRIBE(UnitType) {
  d.summary("kind of an enemy figure, read by the melee attacker");
  d.field("type", &UnitType::unitType)
      .describe("what kind of opponent the figure is to the melee attacker");
}
