#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace tl::rot {
namespace {
constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;

// Degrees wrapped into [0, 360); values that round to 360 (or to -0) become 0.
float wrapDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  const float f = static_cast<float>(r);
  return (f >= 360.0f || f <= 0.0f) ? 0.0f : f;
}

// The shortest turn taking the unit vector +Z onto the unit vector `to`.
Quaternion fromForward(Vector3 to) {
  const Vector3 axis = glm::cross(vec::forward, to);
  const float cosAngle = glm::dot(vec::forward, to);
  if (glm::dot(axis, axis) < 1e-12f) {
    // Straight ahead needs no turn; straight back turns half way round about up.
    return cosAngle > 0.0f ? identity : Quaternion(0, 0, 1, 0);
  }
  return glm::normalize(Quaternion(1.0f + cosAngle, axis.x, axis.y, axis.z));
}

Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosHalf = glm::dot(a, b);
  if (cosHalf < 0.0f) {  // q and -q are the same rotation; take the nearer one
    b = -b;
    cosHalf = -cosHalf;
  }
  if (cosHalf > 0.9995f) {
    // Almost the same rotation: sin(theta) is too small to divide by.
    return glm::normalize(a * (1.0f - t) + b * t);
  }
  const float theta = std::acos(std::min(cosHalf, 1.0f));
  const float sinTheta = std::sin(theta);
  return glm::normalize(a * (std::sin((1.0f - t) * theta) / sinTheta) +
                        b * (std::sin(t * theta) / sinTheta));
}
}  // namespace

Quaternion euler(Vector3 degrees) {
  const glm::dvec3 half = glm::dvec3(degrees) * (kDegToRadD * 0.5);
  const glm::dquat qx(std::cos(half.x), std::sin(half.x), 0.0, 0.0);
  const glm::dquat qy(std::cos(half.y), 0.0, std::sin(half.y), 0.0);
  const glm::dquat qz(std::cos(half.z), 0.0, 0.0, std::sin(half.z));
  const glm::dquat q = qy * qx * qz;
  return Quaternion(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                    static_cast<float>(q.z));
}

Vector3 eulerAngles(Quaternion q) {
  glm::dquat d(q.w, q.x, q.y, q.z);
  const double len = glm::length(d);
  if (!(len > 0.0)) return vec::zero;
  d /= len;
  // Entries of the rotation matrix R = Ry * Rx * Rz (row, column) that the angles are read
  // from: m12 = -sin(x); m02 / m22 give y and m10 / m11 give z while cos(x) is not zero.
  const double m12 = 2.0 * (d.y * d.z - d.w * d.x);
  const double sinX = std::clamp(-m12, -1.0, 1.0);
  const double x = std::asin(sinX);
  double y = 0.0;
  double z = 0.0;
  if (std::abs(sinX) < 1.0 - 1e-6) {
    const double m02 = 2.0 * (d.x * d.z + d.w * d.y);
    const double m22 = 1.0 - 2.0 * (d.x * d.x + d.y * d.y);
    const double m10 = 2.0 * (d.x * d.y + d.w * d.z);
    const double m11 = 1.0 - 2.0 * (d.x * d.x + d.z * d.z);
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    // Gimbal lock: only y - z (or y + z) is defined. Put the whole turn into y, from
    // R = Ry * Rx where m00 = cos(y) and m20 = -sin(y).
    const double m00 = 1.0 - 2.0 * (d.y * d.y + d.z * d.z);
    const double m20 = 2.0 * (d.x * d.z - d.w * d.y);
    y = std::atan2(-m20, m00);
  }
  return {wrapDegrees(x / kDegToRadD), wrapDegrees(y / kDegToRadD), wrapDegrees(z / kDegToRadD)};
}

Quaternion angleAxis(float degrees, Vector3 axis) {
  const Vector3 n = vec::normalized(axis);
  if (n == vec::zero) return identity;
  return glm::angleAxis(degrees * mathf::deg2rad, n);
}

Quaternion lookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = vec::normalized(forward);
  if (f == vec::zero) return identity;
  const Vector3 r = glm::cross(up, f);
  const float rLen = glm::length(r);
  // With up parallel to forward (or no up at all) every roll is equally close to it;
  // take the shortest turn from +Z instead.
  if (rLen < 1e-6f) return fromForward(f);
  const Vector3 right = r / rLen;
  const Vector3 trueUp = glm::cross(f, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quaternion lerp(Quaternion a, Quaternion b, float t) {
  t = mathf::clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  const Quaternion q = a * (1.0f - t) + b * t;
  const float len = glm::length(q);
  return len > 0.0f ? q / len : identity;
}

Quaternion slerp(Quaternion a, Quaternion b, float t) {
  return slerpUnclamped(a, b, mathf::clamp01(t));
}

float angle(Quaternion a, Quaternion b) {
  // Through the relative rotation rather than acos(dot), which loses small angles.
  const Quaternion rel = glm::conjugate(a) * b;
  const float sinHalf = glm::length(Vector3(rel.x, rel.y, rel.z));
  return 2.0f * std::atan2(sinHalf, std::abs(rel.w)) * mathf::rad2deg;
}

Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float total = angle(from, to);
  if (total == 0.0f) return to;
  return slerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / total));
}

Vector3 rotate(Quaternion q, Vector3 v) {
  return q * v;
}

}  // namespace tl::rot
