// PhysicsWorld's overlap queries: Bullet's exact contact test of a temporary object
// against everything its bounds reach.
#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace tl {

namespace {

// Queries over layers that hold at most this many objects, or at most this share of the
// world's, test them one by one; others walk the broadphase.
constexpr std::size_t kDirectQueryObjects = 64;
constexpr std::size_t kDirectQueryShare = 8;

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

void PhysicsWorld::Impl::refreshBounds(uint32_t layerMask) {
  for (const Moved& m : movedObjects) {
    *m.stale = false;
    if (m.object->getBroadphaseHandle()) world->updateSingleAabb(m.object);
  }
  movedObjects.clear();
  // The step moved every awake object after making its bounds.
  for (uint32_t rest = layerMask; rest; rest &= rest - 1) {
    const int layer = std::countr_zero(rest);
    if (layerBoundsStep[layer] == stepCount) continue;
    layerBoundsStep[layer] = stepCount;
    layerMembers.forEach(1u << layer, [&](btCollisionObject* o) {
      if (o->isActive()) world->updateSingleAabb(o);
    });
  }
}

bool PhysicsWorld::Impl::testOneByOne(uint32_t layerMask) {
  const std::size_t candidates = layerMembers.count(layerMask);
  const auto objects = std::size_t(world->getNumCollisionObjects());
  if (candidates <= kDirectQueryObjects || candidates * kDirectQueryShare <= objects) return true;
  // Crowded layers whose bounds the last step left behind: making a bound for a test costs
  // a fraction of bringing one up to date in the broadphase, so the first query of the step
  // tests one by one, and only a second one brings them up to date, for itself and the
  // queries after it.
  bool first = false;
  for (uint32_t rest = layerMask; rest; rest &= rest - 1) {
    const int layer = std::countr_zero(rest);
    if (layerBoundsStep[layer] != stepCount && layerTestedStep[layer] != stepCount) {
      layerTestedStep[layer] = stepCount;
      first = true;
    }
  }
  return first;
}

void PhysicsWorld::Impl::overlap(btCollisionShape& shape, const btTransform& transform,
                                 uint32_t layerMask, std::vector<ShapeId>& out) {
  out.clear();
  if (layerMask == 0) return;
  flush();
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(transform);
  OverlapCallback callback;
  callback.query = &query;
  callback.layerMask = layerMask;
  callback.out = &out;
  if (testOneByOne(layerMask)) {
    // Each object is tested where it is now, its bounds made from its current pose: this
    // neither walks the broadphase nor needs its bounds up to date.
    btVector3 queryMin, queryMax;
    shape.getAabb(transform, queryMin, queryMax);
    const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold,
                          gContactBreakingThreshold);
    layerMembers.forEach(layerMask, [&](btCollisionObject* o) {
      btVector3 objectMin, objectMax;
      o->getCollisionShape()->getAabb(o->getWorldTransform(), objectMin, objectMax);
      if (TestAabbAgainstAabb2(queryMin, queryMax, objectMin - slack, objectMax + slack))
        world->contactPairTest(&query, o, callback);
    });
  } else {
    refreshBounds(layerMask);
    world->contactTest(&query, callback);
  }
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
