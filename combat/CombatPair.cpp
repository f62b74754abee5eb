#include "combat/CombatPair.h"

TL_DESCRIBE_RECORD(CombatPair) {
  r.field("allyUnit", &CombatPair::allyUnit);
  r.field("enemyUnit", &CombatPair::enemyUnit);
}

void CombatPair::Battle() {
  if (UnitHp* ally = allyUnit.get()) ally->ReduceHp();
  if (UnitHp* enemy = enemyUnit.get()) enemy->ReduceHp();
}
