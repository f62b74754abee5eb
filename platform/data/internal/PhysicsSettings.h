#pragma once
// Hands a project's physics settings (gravity, layer pairs that never touch) to the
// physics layer of a world.
#include "platform/data/Project.h"

namespace tl::data {

void applyPhysicsSettings(World& world, const ProjectSettings& settings);

}  // namespace tl::data
