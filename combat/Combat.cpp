/*
 * Appends pairs at the back of a queue and lets the first one that is still whole trade a blow in
 * each Update. Ended pairs are dropped lazily, when CurrentPair meets them at the front.
 */
#include "combat/Combat.h"

#include <vector>

#include "platform/core/Describe.h"

TL_DESCRIBE(Combat) {
  d.summary("the melee queue: one pair trades one hit point a side per frame");
  d.runtime("countOfCombatPairs", &Combat::countOfCombatPairs)
      .describe("melee pairs queued at the start of the frame");
  d.runtimeValue<std::vector<CombatPair>>("combatPairs", [](const Combat& c) {
     return std::vector<CombatPair>(c.combatPairs.begin(), c.combatPairs.end());
   }).describe("the melee pairs queued, the next to fight first");
  d.operation("AddCombatPair", &Combat::AddCombatPair);
}

void Combat::AddCombatPair(CombatPair combatPair) {
  combatPairs.push_back(combatPair);
}

void Combat::Update() {
  countOfCombatPairs = static_cast<int>(combatPairs.size());
  if (combatPairs.empty()) return;
  if (CombatPair* pair = CurrentPair()) pair->Battle();
}

// The returned pointer refers into the deque, so it must not be kept once the front pair is
// popped.
CombatPair* Combat::CurrentPair() {
  while (!combatPairs.empty()) {
    if (!combatPairs.front().IsBattleEnded()) return &combatPairs.front();
    combatPairs.pop_front();
  }
  return nullptr;
}
