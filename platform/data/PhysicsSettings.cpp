#include "platform/data/PhysicsSettings.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace tl::data {

void applyPhysicsSettings(World& world, const ProjectSettings& settings) {
  (void)world;
  // GRAVITY (pending): Physics::setGravity(settings.gravity); once the physics components define it.
  (void)settings;
  // LAYER MATRIX: the physics components offer no call yet to make two layers ignore each
  // other; settings.ignoredLayerPairs is to be applied here, pair by pair, once they do.
}

}  // namespace tl::data
