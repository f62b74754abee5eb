/*
 * Strikes each side whose reference still resolves, so a missing figure does not spare the other
 * one.
 */
#include "combat/CombatPair.h"

TL_DESCRIBE_RECORD(CombatPair) {
  r.field("allyUnit", &CombatPair::allyUnit).describe("hit points of the player's unit");
  r.field("enemyUnit", &CombatPair::enemyUnit).describe("hit points of the opponent");
}

void CombatPair::Battle() {
  if (UnitHp* ally = allyUnit.get()) ally->ReduceHp();
  if (UnitHp* enemy = enemyUnit.get()) enemy->ReduceHp();
}
