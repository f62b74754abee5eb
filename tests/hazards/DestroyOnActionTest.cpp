/*
 * Runs DestroyOnAction through a table of collisions to show which side is removed: what it hit,
 * its own object, or neither when the layer is outside the mask.
 */
#include "hazards/DestroyOnAction.h"

#include "HazardFixture.h"

namespace hazard_test {
namespace {

TEST_F(HazardTest, DestroyOnActionRemovesWhatCollidesOrItself) {
  struct Case {
    const char* name;
    bool destroyThis;
    int layer;
    bool selfGone, otherGone;
  };
  const Case cases[] = {
      {"others go, it stays", false, 9, false, true},
      {"it goes itself", true, 9, true, false},
      {"outside the mask", false, 10, false, false},
      {"outside the mask, destroying itself", true, 10, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tl::GameObject& self = thing("destroyer", 0);
    auto& d = self.addComponent<DestroyOnAction>();
    d.layerMask = {1u << 9};
    d._destroyThis = c.destroyThis;
    tl::GameObject& first = thing("first", c.layer);
    tl::GameObject& second = thing("second", c.layer);
    // These references turn empty when their object is freed, which the checks below read as gone.
    tl::Ref<tl::GameObject> selfRef(self), firstRef(first), secondRef(second);
    d.OnCollisionEnter(contactWith(first));
    // A second contact before the frame ends: removals are still pending, so it must also work for
    // an object already due to go.
    d.OnCollisionEnter(contactWith(second));
    frames(1);
    EXPECT_EQ(!selfRef, c.selfGone);
    EXPECT_EQ(!firstRef, c.otherGone);
    EXPECT_EQ(!secondRef, c.otherGone);
  }
}

}  // namespace
}  // namespace hazard_test
