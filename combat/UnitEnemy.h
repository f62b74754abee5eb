#pragma once
// UnitEnemy: a single enemy figure on the track (layer 13). The two flags say whether a
// touch by one of the player's figures kills it: only an idle enemy (not hunting, never
// activated) can be killed that way.
#include "platform/core/Component.h"

class UnitEnemy : public tl::Component {
  TL_COMPONENT(UnitEnemy)
 public:
  // Cleared for good when the enemy is activated.
  bool canBeKilled = true;
  // Set while the enemy hunts its victim.
  bool canKillUnit = false;
};
