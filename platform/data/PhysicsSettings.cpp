#include "platform/data/internal/PhysicsSettings.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace tl::data {

void applyPhysicsSettings(World& world, const ProjectSettings& settings) {
  // The world's own physics, not the current world's: install() may fill a world that is
  // not the current one.
  PhysicsSystem& physics = world.system<PhysicsSystem>();
  physics.setGravity(settings.gravity);
  for (auto [a, b] : settings.ignoredLayerPairs) physics.setLayerCollision(a, b, false);
}

}  // namespace tl::data
