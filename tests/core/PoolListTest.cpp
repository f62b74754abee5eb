/*
 * Checks a pool that hands out random entries without removing them and can take an object back
 * after a delay. The delayed return depends on two lifetimes: the owner component, without which
 * nothing happens, and the pool, without which only the callback still runs.
 */
#include "core/PoolList.h"

#include <memory>
#include <set>

#include "GameCoreFixture.h"
#include "platform/core/Describe.h"
#include "platform/core/Random.h"

namespace gamecore_test {

// Has no data or behaviour; it only gives delayed returns a component to be tied to.
class PoolOwner : public tl::Component {
  TL_COMPONENT(PoolOwner)
};
TL_DESCRIBE(PoolOwner) {}

namespace {

struct PoolListTest : GameCoreTest {
  PoolOwner& owner = world.createObject("owner").addComponent<PoolOwner>();
  tl::GameObject& a = world.createObject("a");
  tl::GameObject& b = world.createObject("b");
  tl::GameObject& c = world.createObject("c");
  PoolList<tl::GameObject*> pool;
};

TEST_F(PoolListTest, PoolAndRemoveKeepDuplicatesInOrder) {
  EXPECT_FALSE(pool.hasPooledObjects());
  pool.Pool(&a);
  pool.Pool(&b);
  pool.Pool(&a);
  pool.Remove(&a);
  pool.Remove(&c);  // absent: nothing
  // From a, b, a only the first a is removed, which leaves b, a.
  EXPECT_EQ(pool.list(), (std::vector<tl::GameObject*>{&b, &a}));
  EXPECT_TRUE(pool.hasPooledObjects());
}

TEST_F(PoolListTest, RandomObjectStaysInThePoolAndEveryOneIsEligible) {
  pool.Pool(&a);
  EXPECT_EQ(pool.randomPooledObject(), &a);
  pool.Pool(&b);
  pool.Pool(&c);
  // A fixed seed makes the 100 draws the same on each run, so the test can't fail by chance.
  tl::Random::seed(7);
  std::set<std::string> drawn;
  for (int i = 0; i < 100; ++i) drawn.insert(pool.randomPooledObject()->name());
  EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(pool.list().size(), 3u);
}

TEST_F(PoolListTest, DelayedReturnArrivesAfterItsTimeThenCallsBack) {
  bool pooledWhenCalledBack = false;
  int callbacks = 0;
  pool.PoolWithTimer(&a, 1.0f, owner, [&] {
    pooledWhenCalledBack = pool.hasPooledObjects();
    ++callbacks;
  });
  frames(60);  // frames starting before t = 1
  EXPECT_FALSE(pool.hasPooledObjects());
  frames(1);
  EXPECT_EQ(pool.list(), (std::vector<tl::GameObject*>{&a}));
  EXPECT_TRUE(pooledWhenCalledBack);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(PoolListTest, DelayedReturnIsDroppedWithItsOwner) {
  int callbacks = 0;
  pool.PoolWithTimer(&a, 0.1f, owner, [&] { ++callbacks; });
  tl::Destroy(owner.gameObject());
  // 20 frames of 1/60 s pass 0.33 s, well beyond the 0.1 s delay.
  frames(20);
  EXPECT_FALSE(pool.hasPooledObjects());
  EXPECT_EQ(callbacks, 0);
}

TEST_F(PoolListTest, PoolGoneBeforeTheDelayOnlyCallsBack) {
  int callbacks = 0;
  // Held by pointer so the pool can end before its owner and the world do.
  auto shortLived = std::make_unique<PoolList<tl::GameObject*>>();
  shortLived->PoolWithTimer(&a, 0.1f, owner, [&] { ++callbacks; });
  shortLived.reset();
  frames(20);
  EXPECT_EQ(callbacks, 1);
}

}  // namespace
}  // namespace gamecore_test
