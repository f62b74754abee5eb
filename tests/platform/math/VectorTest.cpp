/*
 * Checks the vec:: helpers on inputs small enough to work out by hand. Exact comparison marks
 * results that must carry no rounding, such as a lerp clamped to its end, while results that may
 * round are compared within a tolerance. The tests share no state, so their order does not matter.
 * Of the helpers here, smoothDamp alone carries something between calls: it updates the caller's
 * velocity, which has to be passed back in on the next step.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/math/Math.h"
#include "tests/platform/math/MathExpect.h"

namespace tl {
namespace {

using testing::angleBetween;
using testing::isFinite;
using testing::vecNear;

TEST(VectorNormalized, GivesUnitLengthAndKeepsZeroAtZero) {
  // Length 5, so 3/5 and 4/5.
  EXPECT_TRUE(vecNear(vec::normalized(Vector3{3, 0, 4}), {0.6f, 0, 0.8f}, 1e-6f));
  EXPECT_EQ(vec::normalized(vec::zero), vec::zero);
  EXPECT_EQ(vec::normalized(Vector3{1e-7f, 0, 0}), vec::zero);  // no direction to keep
  EXPECT_NEAR(vec::magnitude(vec::normalized(Vector3{-2, 5, 1})), 1.0f, 1e-6f);
  EXPECT_EQ(vec::normalized(Vector2{0, 0}), Vector2(0, 0));
  const Vector2 n2 = vec::normalized(Vector2{0, -3});
  EXPECT_FLOAT_EQ(n2.x, 0.0f);
  EXPECT_FLOAT_EQ(n2.y, -1.0f);
}

// On one axis, 0.99e-5 squared is 0.98e-10 and counts as equal; 1.01e-5 squared is 1.02e-10 and
// does not.
TEST(VectorApproxEqual, ThresholdIsSquaredDistanceOf1em10) {
  struct Case {
    Vector3 offset;
    bool equal;
  };
  // Squared distances just below and just above 1e-10, along one axis and spread.
  const Case cases[] = {
      {{0.99e-5f, 0, 0}, true},
      {{1.01e-5f, 0, 0}, false},
      {{0, 0, -0.99e-5f}, true},
      {{0, -1.01e-5f, 0}, false},
      {{0.57e-5f, 0.57e-5f, 0.57e-5f}, true},   // 0.975e-10
      {{0.58e-5f, 0.58e-5f, 0.58e-5f}, false},  // 1.009e-10
  };
  // The cases miss the limit by only 1e-7. Floats near 1 are about 1.2e-7 apart, so a base of that
  // size could flip a result.
  const Vector3 base{1e-3f, -2e-3f, 4e-3f};  // small, so float spacing does not blur 1e-5
  for (const auto& c : cases) {
    const Vector3 other = base + c.offset;
    EXPECT_EQ(vec::approxEqual(base, other), c.equal) << c.offset.x << " " << c.offset.y;
    const Vector3 fromZero = c.offset;
    EXPECT_EQ(vec::approxEqual(vec::zero, fromZero), c.equal);
  }
  EXPECT_TRUE(vec::approxEqual(Vector2{0, 0}, Vector2{0.99e-5f, 0}));
  EXPECT_FALSE(vec::approxEqual(Vector2{0, 0}, Vector2{0, 1.01e-5f}));
}

TEST(VectorLerp, ClampsAndMoveTowardsStopsAtTarget) {
  const Vector3 a{0, 0, 0}, b{4, -2, 8};
  EXPECT_TRUE(vecNear(vec::lerp(a, b, 0.25f), {1, -0.5f, 2}, 1e-6f));
  EXPECT_EQ(vec::lerp(a, b, 2.0f), b);
  EXPECT_EQ(vec::lerp(a, b, -1.0f), a);
  EXPECT_TRUE(vecNear(vec::moveTowards(a, {0, 0, 10}, 3), {0, 0, 3}, 1e-6f));
  // The remaining distance, 1, is less than the step of 3, so the target itself must come back.
  EXPECT_EQ(vec::moveTowards({0, 0, 9}, {0, 0, 10}, 3), Vector3(0, 0, 10));
  // With no distance left, dividing by it would give NaN, which never compares equal.
  EXPECT_EQ(vec::moveTowards(b, b, 1), b);
}

// The definition: the result's direction lies between a's and b's at the fraction t of
// the angle, and its length goes linearly from |a| to |b|.
TEST(VectorSlerp, FollowsDefinitionForAngleAndLength) {
  struct Case {
    Vector3 a, b;
  };
  const Case cases[] = {
      {{2, 0, 0}, {0, 0, 4}},          // right angle, lengths 2 to 4
      {{1, 2, 3}, {-2, 0.5f, 1}},      // arbitrary
      {{0, 0, 10}, {0.01f, 0, 10}},    // tiny angle
      {{1, 1, 0}, {-1, -0.9f, 0.1f}},  // nearly opposite
  };
  for (const auto& c : cases) {
    // In degrees, like the 90 and 45 expected further down.
    const double total = angleBetween(c.a, c.b);
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
      const Vector3 r = vec::slerp(c.a, c.b, t);
      SCOPED_TRACE(::testing::Message()
                   << "case a=(" << c.a.x << "," << c.a.y << "," << c.a.z << ") t=" << t);
      ASSERT_TRUE(isFinite(r));
      EXPECT_NEAR(angleBetween(c.a, r), total * t, 1e-3);
      // Together with the check above, this keeps r in the plane of a and b; the angle to a alone
      // would accept a whole cone around a.
      EXPECT_NEAR(angleBetween(r, c.b), total * (1 - t), 1e-3);
      EXPECT_NEAR(vec::magnitude(r),
                  vec::magnitude(c.a) + (vec::magnitude(c.b) - vec::magnitude(c.a)) * t, 1e-4);
    }
  }
  // The right-angle case by hand: halfway is 45 degrees round, length 3.
  const float h = 3.0f / std::sqrt(2.0f);
  EXPECT_TRUE(vecNear(vec::slerp({2, 0, 0}, {0, 0, 4}, 0.5f), {h, 0, h}, 1e-5f));
}

TEST(VectorSlerp, ClampsT) {
  const Vector3 a{2, 0, 0}, b{0, 3, 0};
  // Unclamped, the length would run on to 2 + 1 * -0.5 = 1.5.
  EXPECT_TRUE(vecNear(vec::slerp(a, b, -0.5f), a, 1e-6f));
  EXPECT_TRUE(vecNear(vec::slerp(a, b, 1.5f), b, 1e-6f));
}

// A zero vector has no direction to turn from or to, so only the length changes: 4 at a quarter of
// the way to zero is 3.
TEST(VectorSlerp, ZeroLengthFallsBackToLinear) {
  EXPECT_TRUE(vecNear(vec::slerp(vec::zero, {2, 0, 0}, 0.5f), {1, 0, 0}, 1e-6f));
  EXPECT_TRUE(vecNear(vec::slerp({0, 4, 0}, vec::zero, 0.25f), {0, 3, 0}, 1e-6f));
  EXPECT_EQ(vec::slerp(vec::zero, vec::zero, 0.5f), vec::zero);
}

TEST(VectorSlerp, OppositeVectorsTurnThroughAPerpendicular) {
  // Each axis gets a turn, because a perpendicular derived from one fixed axis would fail for the
  // vector parallel to it.
  for (Vector3 a : {Vector3{1, 0, 0}, Vector3{0, 2, 0}, Vector3{0, 0, -1}}) {
    const Vector3 b = -3.0f * a;
    const Vector3 mid = vec::slerp(a, b, 0.5f);
    ASSERT_TRUE(isFinite(mid));
    const float expectedLength = (vec::magnitude(a) + vec::magnitude(b)) / 2;
    EXPECT_NEAR(vec::magnitude(mid), expectedLength, 1e-5f);
    // Many perpendiculars are valid, so only the angle is fixed, not the direction.
    EXPECT_NEAR(angleBetween(a, mid), 90.0, 1e-3);
    EXPECT_TRUE(vecNear(vec::slerp(a, b, 1.0f), b, 1e-5f));
    EXPECT_NEAR(angleBetween(a, vec::slerp(a, b, 0.25f)), 45.0, 1e-3);
  }
}

TEST(VectorSmoothDamp, ConvergesWithoutOvershoot) {
  const Vector3 target{10, 0, -5};
  const float inf = std::numeric_limits<float>::infinity();
  Vector3 pos = vec::zero, velocity = vec::zero;
  float lastDistance = vec::distance(pos, target);
  for (int i = 0; i < 300; ++i) {  // 5 s at 60 Hz, smooth time 0.3 s
    pos = vec::smoothDamp(pos, target, velocity, 0.3f, inf, 1.0f / 60);
    const float d = vec::distance(pos, target);
    ASSERT_LE(d, lastDistance) << "step " << i;
    // Still on the near side of the target along the path.
    ASSERT_GE(glm::dot(target - pos, target), 0.0f) << "step " << i;
    lastDistance = d;
  }
  EXPECT_LT(lastDistance, 1e-3f);
  EXPECT_LT(vec::magnitude(velocity), 1e-2f);
}

TEST(VectorSmoothDamp, StepThatWouldPassTargetLandsOnItAndStops) {
  const Vector3 target{1, 0, 0};
  Vector3 velocity{50, 0, 0};  // moving fast towards the target
  // At speed 50, a step of 0.1 covers 5, far beyond the remaining 0.1.
  const Vector3 pos = vec::smoothDamp({0.9f, 0, 0}, target, velocity, 0.1f, 100, 0.1f);
  EXPECT_EQ(pos, target);
  EXPECT_EQ(velocity, vec::zero);
}

TEST(VectorSmoothDamp, RespectsMaxSpeed) {
  const float maxSpeed = 2, dt = 0.02f;
  const Vector3 target{60, 0, 80};  // 100 m away
  Vector3 pos = vec::zero, velocity = vec::zero;
  float fastest = 0;
  // 10 s at 2 m/s covers at most about 20 of the 100 m, so the target is never reached.
  for (int i = 0; i < 500; ++i) {
    const Vector3 next = vec::smoothDamp(pos, target, velocity, 0.5f, maxSpeed, dt);
    // Measured from the distance really covered, not from the reported velocity.
    fastest = std::max(fastest, vec::distance(pos, next) / dt);
    pos = next;
  }
  EXPECT_LE(fastest, maxSpeed * 1.001f);
  EXPECT_GT(fastest, maxSpeed * 0.95f);  // it does get close to the limit
  EXPECT_TRUE(vecNear(vec::normalized(pos), {0.6f, 0, 0.8f}, 1e-5f));  // straight line
}

TEST(VectorSmoothDamp, DegenerateTimesStayFinite) {
  Vector3 velocity = vec::zero;
  const Vector3 start{1, 2, 3};
  // The same velocity goes into the next call, so a division by the zero time step here would
  // spoil that result too.
  EXPECT_EQ(vec::smoothDamp(start, vec::zero, velocity, 0.3f, 10, 0.0f), start);
  // The huge speed limit keeps the clamp from holding the step back.
  const Vector3 p = vec::smoothDamp(start, vec::zero, velocity, 0.0f, 1e6f, 0.02f);
  EXPECT_TRUE(isFinite(p));
  EXPECT_TRUE(isFinite(velocity));
  EXPECT_TRUE(vecNear(p, vec::zero, 1e-3f));  // a tiny smooth time all but snaps there
}

}  // namespace
}  // namespace tl
