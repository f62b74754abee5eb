// The Physics:: calls: settings and queries on the current world's physics system.
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace tl::Physics {

// With no current physics system the result is empty, the same as when nothing overlaps.
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask) {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->overlapSphere(center, radius, mask.value) : std::vector<Collider*>{};
}

std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                  LayerMask mask) {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->overlapBox(center, halfExtents, orientation, mask.value) : std::vector<Collider*>{};
}

// Falls back to standard gravity along -Y when there is no current system to ask.
Vector3 gravity() {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->gravity() : Vector3{0, -9.81f, 0};
}

// Dropped when there is no current system: a later gravity() does not see the value.
void setGravity(Vector3 g) {
  if (PhysicsSystem* s = PhysicsSystem::current()) s->setGravity(g);
}

// The system stores whether layers collide, so the flag is inverted here and again when read back.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsSystem* s = PhysicsSystem::current()) s->setLayerCollision(layer1, layer2, !ignore);
}

// False without a system, which agrees with the default that every pair collides.
bool GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsSystem* s = PhysicsSystem::current();
  return s && !s->layersCollide(layer1, layer2);
}

void SyncTransforms() {
  if (PhysicsSystem* s = PhysicsSystem::current()) s->syncTransforms();
}

}  // namespace tl::Physics
