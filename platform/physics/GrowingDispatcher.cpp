#include "platform/physics/internal/GrowingDispatcher.h"

namespace tl {

btPoolAllocator* GrowingDispatcher::Pools::withRoom() {
  if (first_->getFreeCount() > 0) return first_;
  for (auto& pool : added_)
    if (pool->getFreeCount() > 0) return pool.get();
  added_.push_back(std::make_unique<btPoolAllocator>(first_->getElementSize(), capacity()));
  return added_.back().get();
}

btPoolAllocator* GrowingDispatcher::Pools::owner(void* item) {
  if (first_->validPtr(item)) return first_;
  for (auto& pool : added_)
    if (pool->validPtr(item)) return pool.get();
  return nullptr;
}

int GrowingDispatcher::Pools::capacity() const {
  int n = first_->getMaxCount();
  for (const auto& pool : added_) n += pool->getMaxCount();
  return n;
}

GrowingDispatcher::GrowingDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration),
      manifolds_(m_persistentManifoldPoolAllocator),
      algorithms_(m_collisionAlgorithmPoolAllocator) {}

// The base class takes from, and gives back to, the pool its pointer names; each call points
// it at the right one first. An item from neither (none should be) goes to the heap as in
// the base class.
btPersistentManifold* GrowingDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
  m_persistentManifoldPoolAllocator = manifolds_.withRoom();
  return btCollisionDispatcher::getNewManifold(body0, body1);
}

void GrowingDispatcher::releaseManifold(btPersistentManifold* manifold) {
  if (btPoolAllocator* pool = manifolds_.owner(manifold)) m_persistentManifoldPoolAllocator = pool;
  btCollisionDispatcher::releaseManifold(manifold);
}

void* GrowingDispatcher::allocateCollisionAlgorithm(int size) {
  m_collisionAlgorithmPoolAllocator = algorithms_.withRoom();
  return btCollisionDispatcher::allocateCollisionAlgorithm(size);
}

void GrowingDispatcher::freeCollisionAlgorithm(void* ptr) {
  if (btPoolAllocator* pool = algorithms_.owner(ptr)) m_collisionAlgorithmPoolAllocator = pool;
  btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

}  // namespace tl
