#pragma once
// Small helpers shared by the physics system's source files: exact comparisons (the sync
// only acts on real changes, so nothing is rounded), finiteness checks and clamping of
// component values before they reach the backend, which rejects bad ones.
#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace tl::physics_detail {

// Bitwise equality, so that a NaN field compares equal to itself and is applied once.
inline bool same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
inline bool same(Vector3 a, Vector3 b) {
  return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
inline bool same(Quaternion a, Quaternion b) {
  return same(a.w, b.w) && same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
inline bool same(const Pose& a, const Pose& b) {
  return same(a.position, b.position) && same(a.rotation, b.rotation);
}
inline bool same(const ShapeGeometry& a, const ShapeGeometry& b) {
  return a.type == b.type && a.direction == b.direction && same(a.halfExtents, b.halfExtents) &&
         same(a.radius, b.radius) && same(a.height, b.height) && same(a.center, b.center);
}

inline bool finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(Quaternion q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
         (q.w != 0 || q.x != 0 || q.y != 0 || q.z != 0);
}
inline bool finite(const Pose& p) {
  return finite(p.position) && finite(p.rotation);
}

inline Pose worldPose(const Transform& t) {
  return {t.position(), t.rotation()};
}

// A size the backend accepts: not negative, not NaN or infinite (those become 0).
inline float size(float v) {
  return std::isfinite(v) ? std::abs(v) : 0.0f;
}
inline Vector3 size(Vector3 v) {
  return {size(v.x), size(v.y), size(v.z)};
}

inline ShapeGeometry clamped(ShapeGeometry g) {
  g.halfExtents = size(g.halfExtents);
  g.radius = size(g.radius);
  g.height = size(g.height);
  if (g.direction < 0 || g.direction > 2) g.direction = 1;
  if (!finite(g.center)) g.center = vec::zero;
  return g;
}

// "Rigidbody on "Level/Crowd/Unit": <what>", for log entries about one object.
inline std::string about(std::string_view component, const GameObject& object,
                         std::string_view what) {
  return fmt::format("{} on \"{}\": {}", component, object.path(), what);
}

}  // namespace tl::physics_detail
