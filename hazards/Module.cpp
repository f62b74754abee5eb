// The types this module describes, for the loader, `troopline components` and the schema.
#include "hazards/BarrelTrap.h"
#include "hazards/BarrelTrapActivator.h"
#include "hazards/Box.h"
#include "hazards/Coin.h"
#include "hazards/CoinGenerator.h"
#include "hazards/DestroyInTime.h"
#include "hazards/DestroyOnAction.h"
#include "hazards/Explosion.h"
#include "hazards/FallBox.h"
#include "hazards/Finish.h"
#include "hazards/Gate.h"
#include "hazards/Hummer.h"
#include "hazards/InstantiateOnActivate.h"
#include "hazards/InstantiateOnDestroy.h"
#include "hazards/Key.h"
#include "hazards/MoveCenter.h"
#include "hazards/OilPart.h"
#include "hazards/RotateActivator.h"
#include "hazards/Spike.h"
#include "hazards/Spring.h"
#include "hazards/Weigher.h"
#include "hazards/Win.h"
#include "hazards/WorldRotator.h"
#include "hazards/ZephraActivator.h"
#include "platform/core/Describe.h"

// Hands the module's component types to the registry in one call. A new component needs both its
// header above and its name in this list; the compiler does not notice a type that is included but
// not listed. MoveCenter belongs here too, although OilPart adds it at run time. Headers and names
// follow the same alphabetical order, which makes a gap easy to spot.
void registerHazardsModule(tl::TypeRegistry& types) {
  tl::registerTypes<BarrelTrap, BarrelTrapActivator, Box, Coin, CoinGenerator, DestroyInTime,
                    DestroyOnAction, Explosion, FallBox, Finish, Gate, Hummer,
                    InstantiateOnActivate, InstantiateOnDestroy, Key, MoveCenter, OilPart,
                    RotateActivator, Spike, Spring, Weigher, Win, WorldRotator, ZephraActivator>(
      types);
}
