/*
 * Computes the contact between a capsule or sphere and a box directly, from the closest points of
 * the round shape's core segment and the box, then takes both margins off the distance. Each test
 * first makes sure a manifold exists, then tries the direct answer, and hands the pair to the
 * algorithm from the configuration when the core is too near the box to give a normal. That
 * fallback is built on first need and receives the same manifold, so the manifold has to come
 * first.
 */
#include "platform/physics/internal/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <new>

namespace tl {

namespace {

// The half extents must not be negative, since std::clamp needs its low bound at or below its high
// one.
btVector3 clampToBox(const btVector3& p, const btVector3& e) {
  return {std::clamp(p.x(), -e.x(), e.x()), std::clamp(p.y(), -e.y(), e.y()),
          std::clamp(p.z(), -e.z(), e.z())};
}

bool isRound(const btCollisionShape* shape) {
  int type = shape->getShapeType();
  return type == CAPSULE_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

}  // namespace

// Works in the box's frame, with the box centred on the origin: `a` is the segment's start, `d`
// its whole displacement and `e` the half extents, so t runs from 0 to 1. A zero `d` is allowed
// and yields the start point itself.
SegmentBoxClosest closestSegmentBox(const btVector3& a, const btVector3& d, const btVector3& e) {
  // The squared distance to the box along the segment is convex and, between the values
  // of t where the segment crosses one of the box's slab planes, a quadratic: minimise each
  // piece and keep the least.
  btScalar breaks[8];
  // Two ends and at most two crossings on each of three axes: eight entries, just what the array
  // holds.
  int count = 0;
  breaks[count++] = 0;
  breaks[count++] = 1;
  for (int i = 0; i < 3; ++i) {
    // Motion along this axis is nil, so no plane is crossed and the division below would be by
    // zero.
    if (d[i] == 0) continue;
    for (btScalar bound : {-e[i], e[i]}) {
      btScalar t = (bound - a[i]) / d[i];
      if (t > 0 && t < 1) breaks[count++] = t;
    }
  }
  std::sort(breaks, breaks + count);

  // A piece parallel to the faces it lies outside of is equally close all along: when it
  // is the closest, its middle is the fairer contact than either end.
  SegmentBoxClosest sloped{a, a, BT_LARGE_FLOAT}, flat{a, a, BT_LARGE_FLOAT};
  for (int k = 0; k + 1 < count; ++k) {
    const btScalar t0 = breaks[k], t1 = breaks[k + 1];
    // Crossing two planes at the same t, as at a box edge, leaves an empty piece.
    if (t1 <= t0) continue;
    const btScalar mid = (t0 + t1) / 2;
    btScalar num = 0, den = 0;
    for (int i = 0; i < 3; ++i) {
      // No plane is crossed inside a piece, so its middle tells for the whole piece which faces it
      // lies outside of. Axes within the slab add nothing to the distance.
      const btScalar x = a[i] + mid * d[i];
      btScalar offset;
      if (x > e[i])
        offset = a[i] - e[i];
      else if (x < -e[i])
        offset = a[i] + e[i];
      else
        continue;
      num += offset * d[i];
      den += d[i] * d[i];
    }
    // The squared distance is the sum of (offset + t * d)^2, least at -num / den. With a.x = 3,
    // d.x = -1 and e.x = 1, num is -2 and den 1, so t = 2 is clamped to 1 and the closest point is
    // x = 2. A zero den means the distance is constant here, zero if the piece is inside the box.
    const btScalar t = den == 0 ? mid : std::clamp(-num / den, t0, t1);
    const btVector3 p = a + d * t;
    const btVector3 q = clampToBox(p, e);
    const btScalar d2 = (p - q).length2();
    SegmentBoxClosest& best = den == 0 ? flat : sloped;
    if (d2 < best.distance2) best = {p, q, d2};
  }
  // The squared distance is continuous, so a flat piece that is the closest meets the best
  // sloped one at the same value, up to rounding.
  return flat.distance2 <= sloped.distance2 * btScalar(1 + 1e-5) ? flat : sloped;
}

// Returns false, leaving `out` untouched, when the core touches or nearly touches the box: the
// vector between the closest points is then too short to divide by. Otherwise the normal points
// from the box to the round shape, in world space.
bool CapsuleBoxAlgorithm::contact(const btCollisionObjectWrapper& round,
                                  const btCollisionObjectWrapper& box, Contact& out) {
  const auto& boxShape = *static_cast<const btBoxShape*>(box.getCollisionShape());
  const auto& roundShape = *static_cast<const btConvexShape*>(round.getCollisionShape());
  // The core segment, in the round shape's frame; a sphere's is its centre.
  btVector3 half(0, 0, 0);
  if (roundShape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(roundShape);
    half[capsule.getUpAxis()] = capsule.getHalfHeight();
  }
  const btTransform& boxPose = box.getWorldTransform();
  const btTransform inBox = boxPose.inverseTimes(round.getWorldTransform());
  const btVector3 axis = inBox.getBasis() * half;
  // These extents leave out the box's margin, which is added back along the normal below.
  const btVector3& e = boxShape.getHalfExtentsWithoutMargin();
  const SegmentBoxClosest c = closestSegmentBox(inBox.getOrigin() - axis, axis * 2, e);
  if (c.distance2 < kCoreClearance * kCoreClearance) return false;

  const btScalar core = btSqrt(c.distance2);
  const btVector3 normal = boxPose.getBasis() * ((c.onSegment - c.onBox) / core);
  const btScalar boxMargin = boxShape.getMargin();
  const btScalar roundMargin = roundShape.getMargin();
  out.normal = normal;
  out.onBox = boxPose(c.onBox) + normal * boxMargin;
  out.onRound = boxPose(c.onSegment) - normal * roundMargin;
  // Negative when the surfaces overlap: a core distance of 0.5 with margins of 0.04 and 0.5 gives
  // -0.04.
  out.distance = core - boxMargin - roundMargin;
  return true;
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
  return new (memory) CapsuleBoxAlgorithm(ci, body0, body1, fallback);
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1,
                                         btCollisionAlgorithmCreateFunc* fallback)
    : btActivatingCollisionAlgorithm(ci, body0, body1),
      fallbackFunc_(fallback),
      manifold_(ci.m_manifold) {}

// The fallback sits in memory from the dispatcher, so it is destroyed by hand and its block given
// back, before the manifold it was given is released. A manifold passed in at construction is left
// to its owner.
CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
  if (fallback_) {
    fallback_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(fallback_);
  }
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::ensureManifold(const btCollisionObject* body0,
                                         const btCollisionObject* body1) {
  // As Bullet's convex algorithm does: made at the first test, in the pair's order.
  if (!manifold_) {
    manifold_ = m_dispatcher->getNewManifold(body0, body1);
    ownManifold_ = true;
  }
}

// Call ensureManifold first: the fallback is handed manifold_ once, at creation, and a later
// change would not reach it.
btCollisionAlgorithm& CapsuleBoxAlgorithm::fallback(const btCollisionObjectWrapper* body0,
                                                    const btCollisionObjectWrapper* body1) {
  if (!fallback_) {
    btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
    ci.m_manifold = manifold_;
    fallback_ = fallbackFunc_->CreateCollisionAlgorithm(ci, body0, body1);
  }
  return *fallback_;
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
  ensureManifold(body0->getCollisionObject(), body1->getCollisionObject());
  result->setPersistentManifold(manifold_);
  const bool roundFirst = isRound(body0->getCollisionShape());
  Contact c;
  if (contact(roundFirst ? *body0 : *body1, roundFirst ? *body1 : *body0, c)) {
    // GJK's own limit; the manifold result then drops what is past the breaking threshold.
    const btScalar reach =
        body0->getCollisionShape()->getMargin() + body1->getCollisionShape()->getMargin() +
        manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    // The sign is tested first because squaring loses it: with a reach of 0.1, a penetration of
    // -0.5 squares to 0.25 and would be dropped.
    if (c.distance < 0 || c.distance * c.distance < reach * reach) {
      // Bullet wants the point on the second body and a normal pointing from it to the first. With
      // the box second the contact fits as it is; otherwise the normal is flipped and the round
      // shape's point used.
      if (roundFirst)
        result->addContactPoint(c.normal, c.onBox, c.distance);
      else
        result->addContactPoint(-c.normal, c.onRound, c.distance);
    }
  } else {
    fallback(body0, body1).processCollision(body0, body1, info, result);
  }
  if (ownManifold_) result->refreshContactPoints();
}

btScalar CapsuleBoxAlgorithm::calculateTimeOfImpact(btCollisionObject* body0,
                                                    btCollisionObject* body1,
                                                    const btDispatcherInfo& info,
                                                    btManifoldResult* result) {
  // Only continuous dispatch asks; Bullet's algorithm answers.
  ensureManifold(body0, body1);
  btCollisionObjectWrapper wrap0(nullptr, body0->getCollisionShape(), body0,
                                 body0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wrap1(nullptr, body1->getCollisionShape(), body1,
                                 body1->getWorldTransform(), -1, -1);
  return fallback(&wrap0, &wrap1).calculateTimeOfImpact(body0, body1, info, result);
}

// Lists the manifold only if it was made here; one passed in is its owner's to report.
void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

// The dispatcher keeps pointers into funcs_, so this object must outlive its use of them. Both
// orders of each pair are registered, as Bullet looks functions up by ordered shape types.
void CapsuleBoxCollision::install(btCollisionDispatcher& dispatcher,
                                  btCollisionConfiguration& config) {
  const int pairs[4][2] = {{CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                           {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE},
                           {SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                           {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}};
  for (int i = 0; i < 4; ++i) {
    CapsuleBoxAlgorithm::CreateFunc& f = funcs_[size_t(i)];
    // Read from the configuration, not the dispatcher, so installing again does not make a
    // function its own fallback.
    f.fallback = config.getCollisionAlgorithmCreateFunc(pairs[i][0], pairs[i][1]);
    dispatcher.registerCollisionCreateFunc(pairs[i][0], pairs[i][1], &f);
  }
}

}  // namespace tl
