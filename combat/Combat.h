#pragma once
// Combat: the scene's melee queue. Pairs fight strictly one after another in the order
// their contacts happened: each frame the front pair trades one hit point a side, and a
// pair leaves the queue (from the front only) once one of its figures is gone.
#include <deque>

#include "combat/CombatPair.h"
#include "core/Singleton.h"

class Combat : public Singleton<Combat> {
  TL_COMPONENT(Combat)
 public:
  std::deque<CombatPair> combatPairs;
  // Queued pairs at the start of the current frame; for inspection only.
  int countOfCombatPairs = 0;

  void AddCombatPair(CombatPair combatPair);

  void Update() override;

 private:
  // The front pair that still has both figures, after dropping the ended ones before it.
  CombatPair* CurrentPair();
};
