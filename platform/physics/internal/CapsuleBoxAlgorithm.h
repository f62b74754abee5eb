#pragma once
// Contacts of a capsule or a sphere against a box, in closed form.
//
// Bullet has no dedicated path for these pairs and runs its general convex one (GJK) on
// them, which costs most of the narrowphase of a crowd on a floor. This algorithm finds the
// same contact directly. It keeps GJK's view of the shapes: a capsule is its core segment
// with its margin (the radius) swept around it, a sphere is its centre with its margin, a
// box is its half extents without margin with its margin swept around them. So the contact
// comes from the closest points of the segment and the core box: the distance between them
// less both margins, the normal from the box towards the round shape, the point on the side
// of the pair's second object, reported in the pair's order as GJK reports it.
//
// When the segment comes within kCoreClearance of the core box (a deep penetration, where
// GJK hands over to its penetration solver) the pair is passed to Bullet's own algorithm
// for that step, sharing this pair's manifold.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <btBulletCollisionCommon.h>

#include <array>

namespace tl {

// Closest points of the segment a + t d (t in [0, 1]) and the box [-e, e], in the box's
// frame. Where a stretch of the segment is equally close (it runs parallel to a face), its
// middle is taken.
struct SegmentBoxClosest {
  btVector3 onSegment;
  btVector3 onBox;
  btScalar distance2;
};
SegmentBoxClosest closestSegmentBox(const btVector3& a, const btVector3& d, const btVector3& e);

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  static constexpr btScalar kCoreClearance = btScalar(0.01);

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* fallback = nullptr;  // Bullet's algorithm for the pair
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

  CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                      btCollisionAlgorithmCreateFunc* fallback);
  ~CapsuleBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                 const btDispatcherInfo& info, btManifoldResult* result) override;
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // The contact of `round` (a capsule or sphere) against `box`, as GJK would find it with
  // the round shape first: normal on the box pointing out of it, point on the box's surface,
  // distance (negative when they overlap). False when the case is left to Bullet.
  struct Contact {
    btVector3 normal;
    btVector3 onBox;
    btVector3 onRound;
    btScalar distance;
  };
  static bool contact(const btCollisionObjectWrapper& round, const btCollisionObjectWrapper& box,
                      Contact& out);

 private:
  btCollisionAlgorithm& fallback(const btCollisionObjectWrapper* body0,
                                 const btCollisionObjectWrapper* body1);
  void ensureManifold(const btCollisionObject* body0, const btCollisionObject* body1);

  btCollisionAlgorithmCreateFunc* fallbackFunc_;
  btCollisionAlgorithm* fallback_ = nullptr;
  btPersistentManifold* manifold_;
  bool ownManifold_ = false;
};

// The create functions of one dispatcher: capsules and spheres against boxes, both orders.
// Must outlive the dispatcher's collision algorithms.
class CapsuleBoxCollision {
 public:
  void install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

 private:
  std::array<CapsuleBoxAlgorithm::CreateFunc, 4> funcs_;
};

}  // namespace tl
