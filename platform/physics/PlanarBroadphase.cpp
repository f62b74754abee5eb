#include "platform/physics/internal/PlanarBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <new>
#include <utility>

namespace tl {

namespace {

// The stage of a planar proxy: past Bullet's own stages, so it is in none of their lists.
constexpr int kPlanarStage = btDbvtBroadphase::STAGECOUNT + 1;

// Up to this many walks of the planar set in a step scan the flat array; the next one
// builds a tree of it, which is then kept up to date until a step walks the set no more
// than this often again.
constexpr int kScansPerStep = 16;

void addPair(btOverlappingPairCache& cache, btDbvtProxy* a, btDbvtProxy* b) {
  if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
  cache.addOverlappingPair(a, b);
}

// Pairs one proxy with every leaf a tree walk reaches, as Bullet's own tree collider does
// (the lower unique id first).
struct PairWithLeaves : btDbvt::ICollide {
  btOverlappingPairCache* cache = nullptr;
  btDbvtProxy* proxy = nullptr;
  int* newPairs = nullptr;

  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btDbvtProxy*>(leaf->data);
    if (other == proxy) return;
    addPair(*cache, proxy, other);
    ++*newPairs;
  }
};

// Hands every leaf a tree walk reaches to a query's callback (a ray's callback is one too).
struct LeavesToCallback : btDbvt::ICollide {
  btBroadphaseAabbCallback* callback = nullptr;
  void Process(const btDbvtNode* leaf) override {
    callback->process(static_cast<btBroadphaseProxy*>(leaf->data));
  }
};

}  // namespace

// A planar proxy with the leaf it owns: in no tree, it only carries the volume that
// Bullet's pair cleanup reads.
struct PlanarBroadphase::PlanarProxy : btDbvtProxy {
  PlanarProxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group,
              int mask)
      : btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask) {
    node.volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    node.parent = nullptr;
    node.childs[1] = nullptr;
    node.data = this;
    leaf = &node;
  }

  btDbvtNode node;
  btDbvtNode* treeLeaf = nullptr;  // in tree_, while it is built
  std::size_t index = 0;           // in planar_
};

PlanarBroadphase::PlanarBroadphase(int planarMaskBits) : planarBits_(planarMaskBits) {}

PlanarBroadphase::~PlanarBroadphase() {
  for (PlanarProxy* proxy : planar_) {
    proxy->~PlanarProxy();
    btAlignedFree(proxy);
  }
}

bool PlanarBroadphase::isPlanar(const btBroadphaseProxy* proxy) {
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

const btDbvt* PlanarBroadphase::planarTree() {
  ++walksThisStep_;
  if (treeBuilt_) return &tree_;
  if (walksThisStep_ <= kScansPerStep) return nullptr;
  for (PlanarProxy* proxy : planar_) proxy->treeLeaf = tree_.insert(proxy->node.volume, proxy);
  tree_.optimizeTopDown();
  treeBuilt_ = true;
  return &tree_;
}

void PlanarBroadphase::collidePlanar(btDbvtProxy* proxy) {
  if (planar_.empty()) return;
  if (const btDbvt* tree = planarTree()) {
    collideLeaf(*tree, proxy);
    return;
  }
  const btDbvtVolume& volume = proxy->leaf->volume;
  for (std::size_t i = 0; i < volumes_.size(); ++i) {
    if (!Intersect(volumes_[i], volume)) continue;
    addPair(*m_paircache, proxy, planar_[i]);
    ++m_newpairs;
  }
}

void PlanarBroadphase::setVolume(PlanarProxy& proxy, const btDbvtVolume& volume) {
  proxy.node.volume = volume;
  volumes_[proxy.index] = volume;
  if (treeBuilt_) tree_.update(proxy.treeLeaf, proxy.node.volume);
}

btBroadphaseProxy* PlanarBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                 int shapeType, void* userPtr,
                                                 int collisionFilterGroup, int collisionFilterMask,
                                                 btDispatcher* dispatcher) {
  if (!(collisionFilterMask & planarBits_)) {
    btBroadphaseProxy* made =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                      collisionFilterMask, dispatcher);
    collidePlanar(static_cast<btDbvtProxy*>(made));
    return made;
  }
  auto* proxy = new (btAlignedAlloc(sizeof(PlanarProxy), 16))
      PlanarProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->stage = kPlanarStage;
  proxy->m_uniqueId = ++m_gid;
  proxy->index = planar_.size();
  planar_.push_back(proxy);
  volumes_.push_back(proxy->node.volume);
  if (treeBuilt_) proxy->treeLeaf = tree_.insert(proxy->node.volume, proxy);
  collideLeaf(m_sets[DYNAMIC_SET], proxy);
  collideLeaf(m_sets[FIXED_SET], proxy);
  return proxy;
}

void PlanarBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
  auto* dbvtProxy = static_cast<btDbvtProxy*>(absProxy);
  if (dbvtProxy->stage != kPlanarStage) {
    btDbvtBroadphase::destroyProxy(dbvtProxy, dispatcher);
    return;
  }
  auto* proxy = static_cast<PlanarProxy*>(dbvtProxy);
  PlanarProxy* last = planar_.back();
  planar_[proxy->index] = last;
  volumes_[proxy->index] = volumes_.back();
  last->index = proxy->index;
  planar_.pop_back();
  volumes_.pop_back();
  if (treeBuilt_) tree_.remove(proxy->treeLeaf);
  m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  proxy->~PlanarProxy();
  btAlignedFree(proxy);
  m_needcleanup = true;
}

void PlanarBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin,
                               const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* dbvtProxy = static_cast<btDbvtProxy*>(absProxy);
  if (dbvtProxy->stage != kPlanarStage) {
    // Bullet asks for a cleanup exactly when the move made the proxy's leaf new or larger
    // and paired it again; then it meets the planar proxies too.
    const bool cleanupBefore = m_needcleanup;
    m_needcleanup = false;
    btDbvtBroadphase::setAabb(dbvtProxy, aabbMin, aabbMax, dispatcher);
    const bool repaired = m_needcleanup;
    m_needcleanup = cleanupBefore || repaired;
    if (repaired) collidePlanar(dbvtProxy);
    return;
  }
  // Bullet's update of a moving proxy: its leaf is only rebuilt (and paired again) once
  // the bounds leave the margin the last rebuild gave it. Inside it nothing new can be
  // met: the other proxies' leaves that changed since have met this one themselves.
  auto* proxy = static_cast<PlanarProxy*>(dbvtProxy);
  btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  const btDbvtVolume& fat = proxy->node.volume;
  bool rebuilt = true;
  if (Intersect(fat, bounds)) {
    if (fat.Contain(bounds)) {
      rebuilt = false;
    } else {
      const btVector3 delta = aabbMin - proxy->m_aabbMin;
      btVector3 velocity((proxy->m_aabbMax - proxy->m_aabbMin) / 2 * m_prediction);
      for (int axis = 0; axis < 3; ++axis)
        if (delta[axis] < 0) velocity[axis] = -velocity[axis];
      bounds.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
      bounds.SignedExpand(velocity);
    }
  }
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  if (rebuilt) {
    setVolume(*proxy, bounds);
    m_needcleanup = true;
    collideLeaf(m_sets[FIXED_SET], proxy);
    collideLeaf(m_sets[DYNAMIC_SET], proxy);
  }
}

void PlanarBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                               btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                               const btVector3& aabbMax) {
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  if (planar_.empty()) return;
  if (const btDbvt* tree = planarTree()) {
    LeavesToCallback leaves;
    leaves.callback = &callback;
    tree->rayTestInternal(tree->m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                          callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, rayStack_,
                          leaves);
    return;
  }
  // The test btDbvt's ray walk makes of each leaf.
  const btScalar lambdaMax = callback.m_lambda_max;
  btVector3 bounds[2];
  for (std::size_t i = 0; i < volumes_.size(); ++i) {
    bounds[0] = volumes_[i].Mins() - aabbMax;
    bounds[1] = volumes_[i].Maxs() - aabbMin;
    btScalar tmin = 1;
    if (btRayAabb2(rayFrom, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, 0,
                   lambdaMax))
      callback.process(planar_[i]);
  }
}

void PlanarBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                btBroadphaseAabbCallback& callback) {
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  if (planar_.empty()) return;
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (const btDbvt* tree = planarTree()) {
    LeavesToCallback leaves;
    leaves.callback = &callback;
    tree->collideTV(tree->m_root, bounds, leaves);
    return;
  }
  for (std::size_t i = 0; i < volumes_.size(); ++i)
    if (Intersect(volumes_[i], bounds)) callback.process(planar_[i]);
}

void PlanarBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (treeBuilt_ && walksThisStep_ <= kScansPerStep) {
    tree_.clear();
    treeBuilt_ = false;
  } else if (treeBuilt_) {
    // The same share of incremental rebalancing per step as Bullet gives its moving tree.
    tree_.optimizeIncremental(1 + (tree_.m_leaves * m_dupdates) / 100);
  }
  walksThisStep_ = 0;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void PlanarBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
  if (volumes_.empty()) return;
  btVector3 planarMin = volumes_[0].Mins(), planarMax = volumes_[0].Maxs();
  for (const btDbvtVolume& volume : volumes_) {
    planarMin.setMin(volume.Mins());
    planarMax.setMax(volume.Maxs());
  }
  if (m_sets[DYNAMIC_SET].empty() && m_sets[FIXED_SET].empty()) {
    aabbMin = planarMin;
    aabbMax = planarMax;
  } else {
    aabbMin.setMin(planarMin);
    aabbMax.setMax(planarMax);
  }
}

void PlanarBroadphase::resetPool(btDispatcher* dispatcher) {
  // Bullet only resets an empty broadphase; planar proxies count as well.
  if (!planar_.empty()) return;
  tree_.clear();
  treeBuilt_ = false;
  btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace tl
