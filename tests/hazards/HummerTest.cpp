#include "hazards/Hummer.h"

#include <cmath>
#include <vector>

#include "HazardFixture.h"
#include "platform/tween/Tween.h"

namespace hazard_test {
namespace {

struct HummerTest : HazardTest {
  tl::Transform* part = nullptr;

  // A hammer whose part hangs under a parent turned 30° about Y, so world and local poses
  // differ.
  Hummer& hammer() {
    tl::GameObject& o = world.createObject("hammer");
    o.transform().setEulerAngles({0, 30, 0});
    part = &world.createObject("head", &o.transform()).transform();
    auto& h = o.addComponent<Hummer>();
    h._rotatablePart = part;
    h._startAngle = {0, 0, 0};
    h._endAngle = {0, 0, 80};
    h.startHitDelay = 1;
    h.reloadDelay = 0.5f;
    h.hitDelay = 1.5f;
    h.hitDuration = 0.25f;
    h.reloadDuration = 0.25f;
    return h;
  }
  // The part's world angle about Z in (-180, 180].
  float angleZ() const {
    const float z = part->eulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
};

TEST_F(HummerTest, StrikesAndReturnsOnATimelineCountedFromTheStartOfEachSwing) {
  hammer();
  frames(1);
  EXPECT_NEAR(part->eulerAngles().y, 0, 1e-3);  // the rest pose is a world pose

  // (frame start time of the call that began a swing, world angle the swing ended at)
  struct Swing {
    double at;
    float to;
  };
  std::vector<Swing> swings;
  int active = 0;
  while (world.time() < 6.2) {
    const double frameStart = world.time();
    frames(1);
    const int now = tl::Tweens::activeCount();
    if (now > active) swings.push_back({frameStart, 0});
    if (now < active) swings.back().to = angleZ();
    active = now;
  }
  const std::vector<Swing> expected{{1, 80}, {1.5, 0}, {3, 80}, {3.5, 0}, {5, 80}, {5.5, 0}};
  ASSERT_EQ(swings.size(), expected.size());
  for (std::size_t i = 0; i < swings.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(swings[i].at, expected[i].at, 1e-6);
    EXPECT_NEAR(swings[i].to, expected[i].to, 1e-3);
  }
  EXPECT_NEAR(part->eulerAngles().y, 0, 1e-3);
}

TEST_F(HummerTest, SwingsTheShortWayRound) {
  Hummer& h = hammer();
  h._endAngle = {0, 0, 300};  // 60° backwards, not 300° forwards
  h.hitDuration = 0.4f;
  float lowest = 0, highest = 0;
  while (world.time() < 1.5) {
    frames(1);
    lowest = std::min(lowest, angleZ());
    highest = std::max(highest, angleZ());
  }
  EXPECT_NEAR(lowest, -60, 1e-3);
  EXPECT_NEAR(highest, 0, 1e-3);
}

}  // namespace
}  // namespace hazard_test
