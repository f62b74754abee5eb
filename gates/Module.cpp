// The types this module describes, for the loader, `troopline components` and the schema.
#include "gates/CounterGate.h"
#include "gates/CounterTower.h"
#include "gates/CounterType.h"
#include "gates/GatePart.h"
#include "platform/core/Describe.h"

void registerGatesModule(tl::TypeRegistry& types) {
  tl::registerTypes<CounterGate, CounterTower, CounterType, GatePart>(types);
}
