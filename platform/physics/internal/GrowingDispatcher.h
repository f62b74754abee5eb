#pragma once
// Bullet's collision dispatcher with pools that grow. Bullet keeps contact manifolds and
// collision algorithms in pools of a size fixed when its configuration is made (4,096 each
// by default) and takes every one past that from the heap, and gives it back, as pairs come
// and go: a crowd of a thousand packed bodies allocates on every step. Here a full pool gets
// a second one as large as all before it, and each item goes back to the pool it came from,
// so once the pools have reached what the world needs at its busiest a step allocates
// nothing. Growing changes no simulated value: where an item lives is never looked at.
#include <LinearMath/btPoolAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace tl {

class GrowingDispatcher : public btCollisionDispatcher {
 public:
  explicit GrowingDispatcher(btCollisionConfiguration* configuration);

  btPersistentManifold* getNewManifold(const btCollisionObject* body0,
                                       const btCollisionObject* body1) override;
  void releaseManifold(btPersistentManifold* manifold) override;
  void* allocateCollisionAlgorithm(int size) override;
  void freeCollisionAlgorithm(void* ptr) override;

  // Items the pools have room for in all.
  int manifoldCapacity() const { return manifolds_.capacity(); }
  int algorithmCapacity() const { return algorithms_.capacity(); }

 private:
  // The configuration's own pool first, then the added ones.
  class Pools {
   public:
    explicit Pools(btPoolAllocator* first) : first_(first) {}
    btPoolAllocator* withRoom();  // adds a pool when all are full
    btPoolAllocator* owner(void* item);
    int capacity() const;

   private:
    btPoolAllocator* first_;
    std::vector<std::unique_ptr<btPoolAllocator>> added_;
  };

  Pools manifolds_;
  Pools algorithms_;
};

}  // namespace tl
