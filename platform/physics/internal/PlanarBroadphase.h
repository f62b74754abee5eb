#pragma once
// Bullet's dynamic-tree broadphase with a third tree for the proxies that must never pair
// with one another (planar bodies, kept apart in 2D after the step instead).
//
// In a crowd of such bodies Bullet's own two trees spend most of a step walking the
// neighbours of every moved proxy only for the pair filter to refuse each of them. Here a
// planar proxy is only ever collided against the two usual trees, and every other proxy
// is collided against the planar tree as well, so planar neighbours are never visited.
// Planar proxies are real btDbvtProxy objects with leaves of their own tree, so Bullet's
// pair cleanup (which reads the leaves' volumes of both proxies) keeps working. Which tree
// a proxy lives in is decided once, when it is made, by a bit of its filter mask; an
// object whose bit changes has to be taken out of the broadphase and put back.
//
// Pairs are found as a proxy is made or moved (Bullet's immediate collide); the deferred
// mode of btDbvtBroadphase is not supported.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace tl {

class PlanarBroadphase : public btDbvtBroadphase {
 public:
  // Proxies whose collision filter mask has `planarMaskBits` set go to the planar tree.
  explicit PlanarBroadphase(int planarMaskBits);

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void resetPool(btDispatcher* dispatcher) override;

  int planarProxies() const { return planar_.m_leaves; }
  static bool inPlanarTree(const btBroadphaseProxy* proxy);

 private:
  // Collides `proxy`'s leaf against `tree`, adding a pair for each leaf it meets.
  void collideLeaf(const btDbvt& tree, btDbvtProxy* proxy);

  int planarBits_;
  btDbvt planar_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace tl
