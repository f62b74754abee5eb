/*
 * Checks the mathf helpers for angles and clamped steps against tables and single values worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace tl {
namespace {

struct DeltaAngleCase {
  float current, target, expected;
};

// The range is (-180, 180], so half a turn is +180 whichever way it is given: 0 to -180 yields
// 180. From 30 to 211 is 181, which wraps to -179.
TEST(DeltaAngle, IsShortestSignedDifferenceInHalfOpenRange) {
  const DeltaAngleCase cases[] = {{0, 90, 90},    {90, 0, -90},  {350, 10, 20},  {10, 350, -20},
                                  {0, 180, 180},  {180, 0, 180}, {0, -180, 180}, {0, 540, 180},
                                  {720, 30, 30},  {0, 360, 0},   {-90, 90, 180}, {30, 209, 179},
                                  {30, 211, -179}};
  for (const auto& c : cases) {
    EXPECT_NEAR(mathf::deltaAngle(c.current, c.target), c.expected, 1e-4f)
        << c.current << " -> " << c.target;
  }
}

TEST(ScalarHelpers, ClampAndMoveTowards) {
  EXPECT_EQ(mathf::clamp01(-0.5f), 0.0f);
  EXPECT_EQ(mathf::clamp01(1.5f), 1.0f);
  EXPECT_EQ(mathf::lerp(2, 4, 0.25f), 2.5f);
  // The factor is clamped to [0, 1]; unclamped, 3 would give 8.
  EXPECT_EQ(mathf::lerp(2, 4, 3.0f), 4.0f);
  EXPECT_EQ(mathf::lerp(2, 4, -1.0f), 2.0f);
  EXPECT_EQ(mathf::moveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(mathf::moveTowards(0, -10, 3), -3.0f);
  EXPECT_EQ(mathf::moveTowards(9, 10, 3), 10.0f);  // lands on the target, no overshoot
}

}  // namespace
}  // namespace tl
