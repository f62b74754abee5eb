#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace tl::vec {
namespace {
// Vectors shorter than this have no usable direction.
constexpr float kMinDirectionLength = 1e-5f;
// Below this sine of the angle between two directions they count as parallel.
constexpr float kParallelSine = 1e-6f;

// Any unit vector perpendicular to the unit vector `n`; turning through the horizontal
// plane where possible, so opposite horizontal vectors swing through forward or back.
Vector3 anyPerpendicular(Vector3 n) {
  Vector3 p = glm::cross(n, up);
  if (glm::dot(p, p) < 1e-6f) p = glm::cross(n, right);
  return glm::normalize(p);
}
}  // namespace

Vector3 normalized(Vector3 v) {
  const float len = glm::length(v);
  return len > kMinDirectionLength ? v / len : zero;
}

Vector2 normalized(Vector2 v) {
  const float len = glm::length(v);
  return len > kMinDirectionLength ? v / len : Vector2{0, 0};
}

float magnitude(Vector3 v) {
  return glm::length(v);
}

float distance(Vector3 a, Vector3 b) {
  return glm::length(a - b);
}

bool approxEqual(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

bool approxEqual(Vector2 a, Vector2 b) {
  const Vector2 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

Vector3 lerp(Vector3 a, Vector3 b, float t) {
  return a + (b - a) * mathf::clamp01(t);
}

Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 toTarget = target - current;
  const float sqDist = glm::dot(toTarget, toTarget);
  if (sqDist == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + toTarget / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector3 slerp(Vector3 a, Vector3 b, float t) {
  t = mathf::clamp01(t);
  const float lenA = glm::length(a);
  const float lenB = glm::length(b);
  if (lenA < kMinDirectionLength || lenB < kMinDirectionLength) return lerp(a, b, t);

  const Vector3 dirA = a / lenA;
  const Vector3 dirB = b / lenB;
  const float cosAngle = glm::dot(dirA, dirB);
  // The part of dirB orthogonal to dirA spans the plane of the turn; its length is the
  // sine of the angle, which keeps small angles accurate where acos would not.
  Vector3 side = dirB - cosAngle * dirA;
  const float sinAngle = glm::length(side);
  const float length = lenA + (lenB - lenA) * t;
  if (sinAngle < kParallelSine) {
    if (cosAngle > 0.0f) return normalized(lerp(dirA, dirB, t)) * length;
    side = anyPerpendicular(dirA);  // opposite: any plane through both will do
  } else {
    side /= sinAngle;
  }
  const float turn = std::atan2(sinAngle, cosAngle) * t;
  return (dirA * std::cos(turn) + side * std::sin(turn)) * length;
}

Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  // Approximation of exp(-omega * dt) that stays stable for large steps.
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  Vector3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqChange = glm::dot(change, change);
  if (sqChange > maxChange * maxChange) change *= maxChange / std::sqrt(sqChange);
  const Vector3 reachableTarget = current - change;

  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  const Vector3 output = reachableTarget + (change + temp) * decay;

  if (glm::dot(target - current, output - target) > 0.0f) {
    velocity = zero;
    return target;
  }
  return output;
}

}  // namespace tl::vec
