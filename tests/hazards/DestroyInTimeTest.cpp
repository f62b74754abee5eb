#include "hazards/DestroyInTime.h"

#include "HazardFixture.h"

namespace hazard_test {
namespace {

struct DestroyInTimeTest : HazardTest {
  // Seconds from the component's first frame to the end of the frame that freed its object.
  double lifetime(float time, float setBefore = -1, float setAfter = -1) {
    tl::GameObject& o = world.createObject("thrown");
    auto& d = o.addComponent<DestroyInTime>();
    d._time = time;
    if (setBefore >= 0) d.Set(setBefore);
    tl::Ref<tl::GameObject> ref(o);
    const double start = world.time();
    frames(1);
    if (setAfter >= 0) d.Set(setAfter);
    while (ref && world.time() < start + 20) frames(1);
    return world.time() - start - 0.02;
  }
};

TEST_F(DestroyInTimeTest, DestroysItsObjectTheSetTimeAfterItsFirstFrame) {
  EXPECT_NEAR(lifetime(2), 2, 1e-6);
  EXPECT_NEAR(lifetime(2, 5), 5, 1e-6);      // set before the first frame: counts
  EXPECT_NEAR(lifetime(2, -1, 5), 2, 1e-6);  // set after it: the wait is already running
}

}  // namespace
}  // namespace hazard_test
