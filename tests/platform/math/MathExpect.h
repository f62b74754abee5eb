#pragma once
// Comparisons shared by the maths tests.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.h"

namespace tl::testing {

inline ::testing::AssertionResult vecNear(tl::Vector3 actual, tl::Vector3 expected, float tol) {
  const tl::Vector3 d = actual - expected;
  if (std::abs(d.x) <= tol && std::abs(d.y) <= tol && std::abs(d.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tol
         << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline bool isFinite(tl::Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool isFinite(tl::Quaternion q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// The angle in degrees between two directions (computed here independently of the code
// under test).
inline double angleBetween(tl::Vector3 a, tl::Vector3 b) {
  const glm::dvec3 da(a), db(b);
  return std::atan2(glm::length(glm::cross(da, db)), glm::dot(da, db)) * 180.0 /
         3.14159265358979323846;
}

}  // namespace tl::testing
