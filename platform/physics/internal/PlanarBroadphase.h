#pragma once
// Bullet's dynamic-tree broadphase with the proxies that must never pair with one another
// (planar bodies, kept apart in 2D after the step instead) kept out of its trees.
//
// In a crowd of such bodies Bullet's own two trees spend most of a step walking the
// neighbours of every moved proxy only for the pair filter to refuse each of them, and
// keeping thousands of moving leaves in any tree means re-inserting nearly all of them
// every step. Here a planar proxy lives in no tree: it only ever needs pairs with the few
// other proxies, so when it moves out of its margin its bounds are collided against the
// two usual trees, and every other proxy that is made or moves is checked against the
// planar proxies' bounds, kept in a flat array. Each planar proxy owns a detached leaf
// holding its (margin-fattened) bounds, so Bullet's pair cleanup, which reads the leaves'
// volumes of both proxies, keeps working. Whether a proxy is planar is decided once, when
// it is made, by a bit of its filter mask; an object whose bit changes has to be taken
// out of the broadphase and put back.
//
// When many other proxies (or queries) need the planar set in one step, it is bulk-built
// into a tree, kept up to date while steps keep needing it that often. Pairs are found as a proxy
// is made or moved (Bullet's immediate collide); the deferred mode of btDbvtBroadphase is not
// supported.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace tl {

class PlanarBroadphase : public btDbvtBroadphase {
 public:
  // Proxies whose collision filter mask has `planarMaskBits` set are kept out of the trees.
  explicit PlanarBroadphase(int planarMaskBits);
  ~PlanarBroadphase() override;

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

  int planarProxies() const { return int(planar_.size()); }
  static bool isPlanar(const btBroadphaseProxy* proxy);

 private:
  struct PlanarProxy;

  // Collides `proxy`'s leaf against one of Bullet's trees, adding a pair for each leaf met.
  void collideLeaf(const btDbvt& tree, btDbvtProxy* proxy);
  // Pairs a non-planar proxy with every planar proxy its leaf overlaps.
  void collidePlanar(btDbvtProxy* proxy);
  // Counts a walk of the planar set; returns its tree when this step walks it often enough
  // for one to be worth building and keeping, null when the flat array is to be scanned.
  const btDbvt* planarTree();
  void setVolume(PlanarProxy& proxy, const btDbvtVolume& volume);

  int planarBits_;
  // Creation order, except that a removed proxy's place goes to the last one.
  std::vector<PlanarProxy*> planar_;
  std::vector<btDbvtVolume> volumes_;  // planar_[i]'s leaf volume, packed for scans
  btDbvt tree_;                        // the planar set, while walks are frequent
  bool treeBuilt_ = false;
  int walksThisStep_ = 0;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace tl
