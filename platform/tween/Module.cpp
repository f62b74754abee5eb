// The types this module describes, for the loader, `troopline components` and the schema.
#include "platform/tween/Module.h"

#include "platform/core/Describe.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace tl {

void registerTweenModule(TypeRegistry& types) {
  registerTypes<Ease, RotateMode, LoopType, UpdateType>(types);
}

}  // namespace tl
