/*
 * Tests an event whose subscriber list changes while it is being raised, and the repeatability and
 * bounds of the seeded random source.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/Random.h"

namespace tl {
namespace {

struct Owner {
  Event<Owner, int> changed;
  void fire(int v) { changed.raise(v); }
};

TEST(Event, RaiseWithoutSubscribersDoesNothing) {
  Owner o;
  o.fire(1);
  EXPECT_TRUE(o.changed.empty());
}

TEST(Event, SubscribingAndUnsubscribingDuringARaiseTakesEffectNextRaise) {
  Owner o;
  std::vector<std::string> calls;
  SubscriptionId second = 0;
  SubscriptionId first = o.changed.subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    // `first` is captured by reference and read only when the event fires, by which time subscribe
    // has returned and set it.
    o.changed.unsubscribe(first);
    o.changed.subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = o.changed.subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  o.fire(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
  calls.clear();
  o.fire(2);
  // The late subscriber was added behind the second one, so it runs last. The first is gone and
  // adds no further one.
  EXPECT_EQ(calls, (std::vector<std::string>{"second 2", "late 2"}));
  o.changed.unsubscribe(second);
  EXPECT_EQ(o.changed.size(), 1u);
}

TEST(Random, RangesAndSeeds) {
  Random::seed(7);
  std::vector<float> a;
  for (int i = 0; i < 5; ++i) a.push_back(Random::value());
  Random::seed(7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::value(), a[i]);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer range excludes its upper bound, while the float range may return it.
    int v = Random::range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = Random::range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    sawLow |= v == 0;
  }
  EXPECT_TRUE(sawLow);
  EXPECT_EQ(Random::range(4, 4), 4);
}

}  // namespace
}  // namespace tl
