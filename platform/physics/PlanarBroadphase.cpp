#include "platform/physics/internal/PlanarBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <new>
#include <utility>

namespace tl {

namespace {

// The stage of a planar proxy: past Bullet's own stages, so it is in none of their lists.
constexpr int kPlanarStage = btDbvtBroadphase::STAGECOUNT + 1;

// Pairs one proxy with every leaf a tree walk reaches, as Bullet's own tree collider does
// (the lower unique id first).
struct PairWithLeaves : btDbvt::ICollide {
  btOverlappingPairCache* cache = nullptr;
  btDbvtProxy* proxy = nullptr;
  int* newPairs = nullptr;

  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btDbvtProxy*>(leaf->data);
    if (other == proxy) return;
    btDbvtProxy* first = proxy;
    if (first->m_uniqueId > other->m_uniqueId) std::swap(first, other);
    cache->addOverlappingPair(first, other);
    ++*newPairs;
  }
};

struct RayLeaves : btDbvt::ICollide {
  btBroadphaseRayCallback* callback = nullptr;
  void Process(const btDbvtNode* leaf) override {
    callback->process(static_cast<btBroadphaseProxy*>(leaf->data));
  }
};

struct AabbLeaves : btDbvt::ICollide {
  btBroadphaseAabbCallback* callback = nullptr;
  void Process(const btDbvtNode* leaf) override {
    callback->process(static_cast<btBroadphaseProxy*>(leaf->data));
  }
};

}  // namespace

PlanarBroadphase::PlanarBroadphase(int planarMaskBits) : planarBits_(planarMaskBits) {}

bool PlanarBroadphase::inPlanarTree(const btBroadphaseProxy* proxy) {
  return static_cast<const btDbvtProxy*>(proxy)->stage == kPlanarStage;
}

void PlanarBroadphase::collideLeaf(const btDbvt& tree, btDbvtProxy* proxy) {
  if (!tree.m_root) return;
  PairWithLeaves pairs;
  pairs.cache = m_paircache;
  pairs.proxy = proxy;
  pairs.newPairs = &m_newpairs;
  tree.collideTV(tree.m_root, proxy->leaf->volume, pairs);
}

btBroadphaseProxy* PlanarBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                 int shapeType, void* userPtr,
                                                 int collisionFilterGroup, int collisionFilterMask,
                                                 btDispatcher* dispatcher) {
  if (!(collisionFilterMask & planarBits_)) {
    btBroadphaseProxy* made =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                      collisionFilterMask, dispatcher);
    collideLeaf(planar_, static_cast<btDbvtProxy*>(made));
    return made;
  }
  // Allocated as btDbvtBroadphase allocates its own, so that either could free it.
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
      btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->stage = kPlanarStage;
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = planar_.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  collideLeaf(m_sets[DYNAMIC_SET], proxy);
  collideLeaf(m_sets[FIXED_SET], proxy);
  return proxy;
}

void PlanarBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  if (proxy->stage != kPlanarStage) {
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    return;
  }
  planar_.remove(proxy->leaf);
  m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  btAlignedFree(proxy);
  m_needcleanup = true;
}

void PlanarBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin,
                               const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  if (proxy->stage != kPlanarStage) {
    // Bullet asks for a cleanup exactly when the move made the proxy's leaf new or larger
    // and paired it again; then it meets the planar tree too.
    const bool cleanupBefore = m_needcleanup;
    m_needcleanup = false;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    const bool repaired = m_needcleanup;
    m_needcleanup = cleanupBefore || repaired;
    if (repaired) collideLeaf(planar_, proxy);
    return;
  }
  // Bullet's update of a moving proxy: its leaf is only rebuilt (and paired again) once
  // the bounds leave the margin the last rebuild gave it.
  btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  bool rebuilt = true;
  if (Intersect(proxy->leaf->volume, bounds)) {
    const btVector3 delta = aabbMin - proxy->m_aabbMin;
    btVector3 velocity((proxy->m_aabbMax - proxy->m_aabbMin) / 2 * m_prediction);
    for (int axis = 0; axis < 3; ++axis)
      if (delta[axis] < 0) velocity[axis] = -velocity[axis];
    rebuilt = planar_.update(proxy->leaf, bounds, velocity, gDbvtMargin);
  } else {
    planar_.update(proxy->leaf, bounds);
  }
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  if (rebuilt) {
    m_needcleanup = true;
    collideLeaf(m_sets[FIXED_SET], proxy);
    collideLeaf(m_sets[DYNAMIC_SET], proxy);
  }
}

void PlanarBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                               btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                               const btVector3& aabbMax) {
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  if (!planar_.m_root) return;
  RayLeaves leaves;
  leaves.callback = &callback;
  planar_.rayTestInternal(planar_.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                          callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, rayStack_,
                          leaves);
}

void PlanarBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                btBroadphaseAabbCallback& callback) {
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  if (!planar_.m_root) return;
  AabbLeaves leaves;
  leaves.callback = &callback;
  planar_.collideTV(planar_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), leaves);
}

void PlanarBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // The same share of incremental rebalancing per step as Bullet gives its moving tree.
  if (planar_.m_root) planar_.optimizeIncremental(1 + (planar_.m_leaves * m_dupdates) / 100);
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void PlanarBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
  if (!planar_.m_root) return;
  const btDbvtVolume& volume = planar_.m_root->volume;
  if (m_sets[DYNAMIC_SET].empty() && m_sets[FIXED_SET].empty()) {
    aabbMin = volume.Mins();
    aabbMax = volume.Maxs();
  } else {
    aabbMin.setMin(volume.Mins());
    aabbMax.setMax(volume.Maxs());
  }
}

void PlanarBroadphase::resetPool(btDispatcher* dispatcher) {
  // Bullet only resets an empty broadphase; planar proxies count as well.
  if (planar_.m_leaves > 0) return;
  planar_.clear();
  btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace tl
