/*
 * Checks the quaternion functions in rot against hand-written matrices and hand-picked values. The
 * matrices establish what rot::euler means, and the later tests then use rot::euler to write their
 * expected rotations, so a fault there shows up in many of them. Quaternions are compared through
 * rot::angle, which has a test of its own with known angles, and rotated vectors through vecNear.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/math/Math.h"
#include "tests/platform/math/MathExpect.h"

namespace tl {
namespace {

using testing::isFinite;
using testing::vecNear;

// Row-major 3x3 matrices written out by hand, independent of glm and of the code under
// test: the reference for what an Euler triple means.
using Mat3 = std::array<std::array<double, 3>, 3>;

// Returns a times b, which applies b to a vector first and a second. The result must start at
// zero, as the loop adds into it.
Mat3 mul(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

Vector3 apply(const Mat3& m, Vector3 v) {
  return Vector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                 m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                 m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

// Sign check at 90 degrees: c is 0 and s is 1, so up (0, 1, 0) becomes (0, 0, 1), which is
// forward.
Mat3 rx(double deg) {
  const double c = std::cos(deg * M_PI / 180), s = std::sin(deg * M_PI / 180);
  return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
// At 90 degrees forward (0, 0, 1) becomes (1, 0, 0); the minus sign sits in the lower left here,
// opposite to the X and Z matrices.
Mat3 ry(double deg) {
  const double c = std::cos(deg * M_PI / 180), s = std::sin(deg * M_PI / 180);
  return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Mat3 rz(double deg) {
  const double c = std::cos(deg * M_PI / 180), s = std::sin(deg * M_PI / 180);
  return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// Same rotation (q and -q included), measured as the angle between them.
::testing::AssertionResult sameRotation(Quaternion a, Quaternion b, float tolDegrees = 1e-3f) {
  const float d = rot::angle(a, b);
  // A NaN angle fails this comparison and is reported as a difference.
  if (d <= tolDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << d << " degrees";
}

TEST(Euler, SingleAxisTurnsMatchConventions) {
  struct Case {
    Vector3 euler, input, expected;
  };
  const Case cases[] = {
      {{0, 90, 0}, vec::forward, vec::right},  // positive Y turn: +Z towards +X
      {{0, -90, 0}, vec::forward, -vec::right}, {{0, 180, 0}, vec::forward, -vec::forward},
      {{90, 0, 0}, vec::forward, -vec::up},  // positive X turn: forward tips down
      {{90, 0, 0}, vec::up, vec::forward},      {{0, 0, 90}, vec::right, vec::up},
      {{0, 0, 90}, vec::forward, vec::forward},  // Z turn leaves forward alone
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(vecNear(rot::rotate(rot::euler(c.euler), c.input), c.expected, 1e-6f))
        << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
  }
}

// Single-axis turns cannot show the order of the three, so this test combines them: Z is applied
// first, then X, then Y. For (0, 90, 90), right goes to up under Z and the Y turn leaves it there;
// with Y first it would end at -Z.
TEST(Euler, CombinedAnglesMatchRyRxRzProduct) {
  const Vector3 angles[] = {{30, 45, 60},   {-20, 170, 35}, {80, -60, 200},
                            {135, 10, -75}, {0, 90, 90},    {45, 0, 45}};
  // The images of the three axes fix a rotation completely; the last probe mixes all components in
  // one vector.
  const Vector3 probes[] = {vec::right, vec::up, vec::forward, {0.3f, -1.2f, 2.5f}};
  for (Vector3 a : angles) {
    const Mat3 m = mul(mul(ry(a.y), rx(a.x)), rz(a.z));
    const Quaternion q = rot::euler(a);
    for (Vector3 v : probes) {
      EXPECT_TRUE(vecNear(rot::rotate(q, v), apply(m, v), 1e-5f))
          << "euler (" << a.x << ", " << a.y << ", " << a.z << ")";
    }
  }
}

// Within x in (-90, 90) (stored as [0, 90) and (270, 360)) the triple is unique, so it
// must come back as given, each angle in [0, 360).
TEST(EulerAngles, RoundTripsAwayFromGimbalLock) {
  // Inputs may lie outside [0, 360): (12.5, 720, -400) should come back as (12.5, 0, 320).
  const Vector3 angles[] = {{0, 0, 0},      {30, 0, 0},       {0, 45, 0},    {0, 0, 60},
                            {10, 20, 30},   {-30, -45, -170}, {85, 300, 15}, {-85, 181, 359},
                            {45, 135, 225}, {300, 90, 270},   {0, 180, 0},   {12.5f, 720, -400}};
  for (Vector3 a : angles) {
    const Vector3 back = rot::eulerAngles(rot::euler(a));
    SCOPED_TRACE(::testing::Message()
                 << "euler (" << a.x << ", " << a.y << ", " << a.z << ") came back as (" << back.x
                 << ", " << back.y << ", " << back.z << ")");
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
      // Compared around the circle, because an angle of 0 may come back as slightly under 360,
      // which a plain subtraction would count as a full turn.
      EXPECT_NEAR(mathf::deltaAngle(a[i], back[i]), 0.0f, 1e-3f);
    }
  }
}

// With x beyond 90 degrees another triple describes the same rotation, for example (60, 210, 220)
// for (120, 30, 40). So only the range of x and the rotation are checked, not the angles
// themselves.
TEST(EulerAngles, OutsideCanonicalRangeGivesSameRotation) {
  for (Vector3 a : {Vector3{120, 30, 40}, Vector3{180, 0, 0}, Vector3{-100, 200, 10}}) {
    const Vector3 back = rot::eulerAngles(rot::euler(a));
    EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f);
    EXPECT_TRUE(sameRotation(rot::euler(back), rot::euler(a)));
  }
}

// At x = 90 the Y and Z turns share one axis and only y - z matters: (90, 30, 10) is the same
// rotation as (90, 20, 0). The split between y and z is therefore not checked, and the tolerance
// is wider than the default.
TEST(EulerAngles, GimbalLockStaysFiniteAndKeepsRotation) {
  for (Vector3 a :
       {Vector3{90, 30, 10}, Vector3{-90, 40, 25}, Vector3{90, 0, 0}, Vector3{89.99f, 10, 50}}) {
    const Vector3 back = rot::eulerAngles(rot::euler(a));
    ASSERT_TRUE(isFinite(back));
    EXPECT_TRUE(sameRotation(rot::euler(back), rot::euler(a), 0.01f))
        << "(" << back.x << ", " << back.y << ", " << back.z << ")";
  }
  // Even here x is still determined, so it can be checked by itself.
  const Vector3 locked = rot::eulerAngles(rot::euler({90, 30, 10}));
  EXPECT_NEAR(locked.x, 90.0f, 1e-3f);
}

TEST(LookRotation, MatchesHandComputedRotations) {
  struct Case {
    Vector3 forward, up, euler;
  };
  // Forward need not have unit length, as (3, 0, 0) shows. In the last case the Z turn of 180
  // points up down and leaves forward alone, then the Y turn of -90 takes forward to -X.
  const Case cases[] = {
      {{0, 0, 1}, vec::up, {0, 0, 0}},         {{3, 0, 0}, vec::up, {0, 90, 0}},
      {{0, 0, -1}, vec::up, {0, 180, 0}},      {{1, 0, 1}, vec::up, {0, 45, 0}},
      {{0, -1, 1}, vec::up, {45, 0, 0}},        // looking down at 45 degrees
      {{0, 0, 1}, vec::right, {0, 0, -90}},     // rolled so that up points right
      {{1, 0, 0}, {1, 1, 0}, {0, 90, 0}},       // up hint not perpendicular: nearest up is +Y
      {{-1, 0, 0}, {0, -1, 0}, {0, -90, 180}},  // upside down
  };
  for (const auto& c : cases) {
    const Quaternion q = rot::lookRotation(c.forward, c.up);
    SCOPED_TRACE(::testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", "
                                      << c.forward.z << ")");
    EXPECT_TRUE(sameRotation(q, rot::euler(c.euler)));
    // Checks the direction without going through rot::euler.
    EXPECT_TRUE(vecNear(rot::rotate(q, vec::forward), vec::normalized(c.forward), 1e-5f));
  }
}

TEST(LookRotation, DegenerateInputsStayFinite) {
  // A zero forward gives no direction to look in, and the identity is expected.
  EXPECT_TRUE(sameRotation(rot::lookRotation(vec::zero), rot::identity));
  // Forward parallel to up, or no up at all: forward still lands where asked.
  for (Vector3 f : {Vector3{0, 1, 0}, Vector3{0, -5, 0}}) {
    const Quaternion q = rot::lookRotation(f, vec::up);
    ASSERT_TRUE(isFinite(q));
    // A finite quaternion could still have the wrong length. The roll is not checked, since these
    // inputs leave it open.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_TRUE(vecNear(rot::rotate(q, vec::forward), vec::normalized(f), 1e-5f));
  }
  const Quaternion noUp = rot::lookRotation({0, 0, -2}, vec::zero);
  ASSERT_TRUE(isFinite(noUp));
  EXPECT_TRUE(vecNear(rot::rotate(noUp, vec::forward), -vec::forward, 1e-5f));
}

// The axis (0, 2, 0) must act like (0, 1, 0), and a zero axis, which cannot be normalised, must
// give no turn.
TEST(AngleAxis, NormalisesAxisAndIgnoresZeroAxis) {
  EXPECT_TRUE(sameRotation(rot::angleAxis(90, {0, 2, 0}), rot::euler({0, 90, 0})));
  EXPECT_TRUE(sameRotation(rot::angleAxis(-30, {1, 0, 0}), rot::euler({-30, 0, 0})));
  EXPECT_TRUE(sameRotation(rot::angleAxis(45, vec::zero), rot::identity));
}

TEST(RotationAngle, MeasuresInDegreesIncludingSmallAngles) {
  EXPECT_NEAR(rot::angle(rot::euler({0, 30, 0}), rot::euler({0, 100, 0})), 70.0f, 1e-3f);
  // The cosine of half this angle is about 1 - 4e-9, which rounds to 1 in float, so an angle taken
  // from that cosine alone would be 0 and fail here.
  EXPECT_NEAR(rot::angle(rot::identity, rot::euler({0.01f, 0, 0})), 0.01f, 1e-4f);
  const Quaternion q = rot::euler({10, 20, 30});
  EXPECT_NEAR(rot::angle(q, -q), 0.0f, 1e-4f);  // -q is the same rotation
  EXPECT_NEAR(rot::angle(rot::identity, rot::euler({0, 180, 0})), 180.0f, 1e-3f);
}

TEST(RotationInterpolation, TakesShorterWayAndClampsT) {
  const Quaternion a = rot::identity;
  const Quaternion b = rot::euler({0, 120, 0});
  // -b is the same rotation stored in the far hemisphere; both must go the short way.
  for (Quaternion target : {b, -b}) {
    // A quarter of 120 degrees is 30; the long way round to -b would give -60 instead.
    const Quaternion s = rot::slerp(a, target, 0.25f);
    EXPECT_TRUE(sameRotation(s, rot::euler({0, 30, 0})));
    EXPECT_TRUE(sameRotation(rot::slerp(a, target, 0.5f), rot::euler({0, 60, 0})));
    const Quaternion l = rot::lerp(a, target, 0.5f);
    // The plain midpoint of these two quaternions has length cos 30, about 0.866, so lerp has to
    // normalise its result.
    EXPECT_NEAR(glm::length(l), 1.0f, 1e-6f);
    EXPECT_TRUE(sameRotation(l, rot::euler({0, 60, 0})));  // halfway is exact for nlerp too
    EXPECT_TRUE(sameRotation(rot::slerp(a, target, 2.0f), b));
    EXPECT_TRUE(sameRotation(rot::slerp(a, target, -1.0f), a));
    EXPECT_TRUE(sameRotation(rot::lerp(a, target, 5.0f), b));
    EXPECT_TRUE(sameRotation(rot::lerp(a, target, -5.0f), a));
  }
  // Nearly identical rotations: no division by a vanishing sine.
  const Quaternion c = rot::euler({0, 1e-4f, 0});
  EXPECT_TRUE(isFinite(rot::slerp(a, c, 0.5f)));
}

// The step is in degrees: 30 of the 90 are taken, a step of 200 stops at the target, and equal
// rotations stay put.
TEST(RotateTowards, StepsByAtMostTheGivenAngle) {
  const Quaternion to = rot::euler({0, 90, 0});
  EXPECT_TRUE(sameRotation(rot::rotateTowards(rot::identity, to, 30), rot::euler({0, 30, 0})));
  EXPECT_TRUE(sameRotation(rot::rotateTowards(rot::identity, to, 200), to));
  EXPECT_TRUE(sameRotation(rot::rotateTowards(to, to, 5), to));
}

}  // namespace
}  // namespace tl
