// PhysicsWorld's overlap queries: Bullet's exact contact test of a temporary object
// against everything its bounds reach.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace tl {

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* query = nullptr;
  uint32_t layerMask = 0;
  std::vector<ShapeId>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return uint32_t(proxy->m_collisionFilterGroup) & layerMask;
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int,
                           int, const btCollisionObjectWrapper* wrapper1, int, int) override {
    if (point.getDistance() > 0) return 0;
    const btCollisionObjectWrapper* other =
        wrapper0->getCollisionObject() == query ? wrapper1 : wrapper0;
    // Inside a compound the wrapper carries the part, not the compound.
    const ShapeRecord* s = ShapeRecord::from(other->getCollisionShape());
    if (s && ((layerMask >> s->layer) & 1u)) out->push_back(ShapeId{s->id});
    return 0;
  }
};

void checkQuery(Vector3 centre, const char* what) {
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z))
    throw std::invalid_argument(std::string("PhysicsWorld: ") + what + " is not finite");
}

}  // namespace

void PhysicsWorld::Impl::prepareQuery() {
  flush();
  // Bullet updates bounds at the start of a step, before bodies move: after a step the
  // broadphase still holds the old ones.
  if (aabbsStale) {
    world->updateAabbs();
    aabbsStale = false;
  }
}

void PhysicsWorld::Impl::overlap(btCollisionShape& shape, const btTransform& transform,
                                 uint32_t layerMask, std::vector<ShapeId>& out) {
  out.clear();
  if (layerMask == 0) return;
  prepareQuery();
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(transform);
  OverlapCallback callback;
  callback.query = &query;
  callback.layerMask = layerMask;
  callback.out = &out;
  world->contactTest(&query, callback);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PhysicsWorld::overlapSphere(Vector3 centre, float radius, uint32_t layerMask,
                                 std::vector<ShapeId>& out) {
  checkQuery(centre, "sphere centre");
  if (!std::isfinite(radius) || radius < 0)
    throw std::invalid_argument("PhysicsWorld: sphere radius must be a finite number >= 0");
  btSphereShape sphere(radius);
  impl_->overlap(sphere, btTransform(btQuaternion::getIdentity(), bt::toBt(centre)), layerMask,
                 out);
}

std::vector<ShapeId> PhysicsWorld::overlapSphere(Vector3 centre, float radius, uint32_t layerMask) {
  std::vector<ShapeId> out;
  overlapSphere(centre, radius, layerMask, out);
  return out;
}

void PhysicsWorld::overlapBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation,
                              uint32_t layerMask, std::vector<ShapeId>& out) {
  checkQuery(centre, "box centre");
  checkQuery(halfExtents, "box half-extents");
  if (halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0)
    throw std::invalid_argument("PhysicsWorld: box half-extents are negative");
  float length2 = glm::dot(rotation, rotation);
  if (!std::isfinite(length2) || length2 < 1e-12f)
    throw std::invalid_argument("PhysicsWorld: box rotation is not a rotation");
  btBoxShape box(bt::toBt(halfExtents));
  box.setMargin(0);
  impl_->overlap(box, btTransform(bt::toBt(glm::normalize(rotation)), bt::toBt(centre)), layerMask,
                 out);
}

std::vector<ShapeId> PhysicsWorld::overlapBox(Vector3 centre, Vector3 halfExtents,
                                              Quaternion rotation, uint32_t layerMask) {
  std::vector<ShapeId> out;
  overlapBox(centre, halfExtents, rotation, layerMask, out);
  return out;
}

}  // namespace tl
