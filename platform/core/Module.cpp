// The types this module describes, for the loader, `troopline components` and the schema.
#include "platform/core/Module.h"

#include "platform/core/Describe.h"
#include "platform/core/Transform.h"

namespace tl {

void registerEngineModule(TypeRegistry& types) {
  registerTypes<Transform>(types);
}

}  // namespace tl
