#pragma once
#include "platform/core/TypeDesc.h"

namespace tl {

// Adds this module's types to `types`; the program and every test or benchmark main that
// loads level data call it before anything is loaded.
void registerEngineModule(TypeRegistry& types);

}  // namespace tl
