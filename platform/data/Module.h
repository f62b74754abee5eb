#pragma once
#include "platform/core/TypeDesc.h"

namespace tl {

// Adds the types of every engine module (objects, presentation, physics, tweens) to
// `types`: the whole vocabulary of level data apart from the game's own types.
void registerPlatformModules(TypeRegistry& types);

}  // namespace tl
