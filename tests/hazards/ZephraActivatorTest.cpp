/*
 * Calls the activator's two contact handlers by hand and counts how often its event fires. The
 * helper builds an activator that accepts two layers, takes trigger or solid mode from its
 * argument and hooks a counter to the event. Each counting test first sends contacts that must be
 * ignored, then ones that must count.
 */
#include "hazards/ZephraActivator.h"

#include "HazardFixture.h"

namespace hazard_test {
namespace {

struct ZephraActivatorTest : HazardTest {
  int invoked = 0;
  ZephraActivator& activator(bool trigger) {
    auto& a = thing("activator", 0).addComponent<ZephraActivator>();
    // One bit stands for one layer: bits 9 and 12 give 512 + 4096 = 4608, so layers 10 and 13
    // serve as outsiders.
    a.layer = {(1u << 9) | (1u << 12)};
    a._trigger = trigger;
    a.zephraEvent.AddListener([this] { ++invoked; });
    return a;
  }
};

TEST_F(ZephraActivatorTest, ATriggerActivatorCountsOnlyTriggerEntriesFromItsLayers) {
  ZephraActivator& a = activator(true);
  tl::GameObject& unit = thing("unit", 9);
  a.OnCollisionEnter(contactWith(unit));
  a.OnTriggerEnter(colliderOf(thing("other", 10)));
  EXPECT_EQ(invoked, 0);
  a.OnTriggerEnter(colliderOf(unit));
  a.OnTriggerEnter(colliderOf(thing("main", 12)));
  a.OnTriggerEnter(colliderOf(unit));  // no once-only guard
  EXPECT_EQ(invoked, 3);
}

TEST_F(ZephraActivatorTest, ASolidActivatorCountsOnlyCollisionsFromItsLayers) {
  ZephraActivator& a = activator(false);
  tl::GameObject& unit = thing("unit", 9);
  a.OnTriggerEnter(colliderOf(unit));
  a.OnCollisionEnter(contactWith(thing("other", 13)));
  EXPECT_EQ(invoked, 0);
  for (int i = 0; i < 3; ++i) a.OnCollisionEnter(contactWith(unit));
  EXPECT_EQ(invoked, 3);
}

TEST_F(ZephraActivatorTest, AnActivatorWithAnEmptyListDoesNothing) {
  auto& a = thing("activator", 0).addComponent<ZephraActivator>();
  a.layer = {1u << 9};
  a.OnCollisionEnter(contactWith(thing("unit", 9)));
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace hazard_test
