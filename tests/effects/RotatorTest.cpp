#include "effects/Rotator.h"

#include <gtest/gtest.h>

#include "platform/core/World.h"

namespace {

constexpr double kFrame = 1.0 / 64;

// One turn per _duration about the object's own up axis, at a constant rate, with no
// pause between turns.
TEST(RotatorTest, TurnsOnceAboutItsOwnUpAxisEveryDuration) {
  tl::World world;
  auto& rotator = world.createObject("prop").addComponent<Rotator>();
  rotator._duration = 4;
  tl::Transform& t = rotator.transform();
  const tl::Quaternion tilted = tl::rot::euler({0, 0, 30});
  t.setRotation(tilted);
  world.runFrame(kFrame);  // the first frame starts the first turn
  for (int quarter = 1; quarter <= 8; ++quarter) {
    for (int i = 0; i < 64; ++i) world.runFrame(kFrame);
    const tl::Quaternion expected = tilted * tl::rot::angleAxis(90.0f * quarter, tl::vec::up);
    EXPECT_LT(tl::rot::angle(t.rotation(), expected), 0.05f) << quarter << " s";
  }
}

}  // namespace
