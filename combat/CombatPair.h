#pragma once
// CombatPair: a player's unit and the opponent it touched, queued for melee. The pair only
// refers to the two hit-point components; the figures own them.
#include "combat/UnitHp.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"

struct CombatPair {
  TL_RECORD(CombatPair)

  CombatPair() = default;
  CombatPair(tl::Ref<UnitHp> ally, tl::Ref<UnitHp> enemy) : allyUnit(ally), enemyUnit(enemy) {}

  tl::Ref<UnitHp> allyUnit;
  tl::Ref<UnitHp> enemyUnit;

  // One hit point each, the player's unit first.
  void Battle();
  // One of the two figures has been destroyed.
  bool IsBattleEnded() const { return !allyUnit || !enemyUnit; }
};
