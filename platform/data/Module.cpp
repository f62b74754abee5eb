/*
 * Passes one registry through the engine, UI, physics and tween registration functions in that
 * order, adding nothing itself.
 */
#include "platform/data/Module.h"

#include "platform/core/Module.h"
#include "platform/physics/Module.h"
#include "platform/tween/Module.h"
#include "platform/ui/Module.h"

namespace tl {

void registerPlatformModules(TypeRegistry& types) {
  registerEngineModule(types);
  registerUiModule(types);
  registerPhysicsModule(types);
  registerTweenModule(types);
}

}  // namespace tl
