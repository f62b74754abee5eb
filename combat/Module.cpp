// The types this module describes, for the loader, `troopline components` and the schema.
#include "combat/Boss.h"
#include "combat/Combat.h"
#include "combat/CombatPair.h"
#include "combat/EPoints.h"
#include "combat/EnemyGenerator.h"
#include "combat/EnemySpawner.h"
#include "combat/HitOnCollision.h"
#include "combat/UnitAnimation.h"
#include "combat/UnitEnemy.h"
#include "combat/UnitHp.h"
#include "combat/UnitInterraction.h"
#include "combat/UnitMeleeAttacker.h"
#include "combat/UnitType.h"
#include "combat/WithLayer.h"
#include "platform/core/Describe.h"

// Hands the module's described types to the registry as one list, so a newly described type needs
// its include and its entry here. UnitType::Type has an entry of its own beside the component
// using it; OwnMovement, UnitRoster and EngageableTarget are plain interfaces without a
// description.
void registerCombatModule(tl::TypeRegistry& types) {
  tl::registerTypes<Boss, Combat, CombatPair, EPoints, EnemyGenerator, EnemySpawner, HitOnCollision,
                    UnitAnimation, UnitEnemy, UnitHp, UnitInterraction, UnitMeleeAttacker,
                    UnitType::Type, UnitType, WithLayer>(types);
}
