#pragma once
// The engine's maths types and helpers, on glm.
// Conventions: metres and seconds; Y up, +Z forward (direction of travel), +X right.
// Euler angles are in degrees and turn about Z, then X, then Y (so the rotation is
// Ry * Rx * Rz); a positive turn about Y takes +Z towards +X.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tl {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;  // glm::quat(w, x, y, z); identity is Quaternion(1, 0, 0, 0)

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
};

namespace vec {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 right{1, 0, 0};

// The unit vector along v; the zero vector stays zero.
Vector3 normalized(Vector3 v);
Vector2 normalized(Vector2 v);
float magnitude(Vector3 v);
float distance(Vector3 a, Vector3 b);
// Equality as the engine compares vectors: squared distance below 1e-10.
bool approxEqual(Vector3 a, Vector3 b);
bool approxEqual(Vector2 a, Vector2 b);
Vector3 lerp(Vector3 a, Vector3 b, float t);  // t clamped to [0, 1]
Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
// Spherical interpolation of vectors: the direction turns from a's towards b's, the
// length goes linearly from |a| to |b|; t is clamped to [0, 1]; zero-length inputs fall
// back to linear interpolation.
Vector3 slerp(Vector3 a, Vector3 b, float t);
// Critically damped smoothing towards target; `velocity` is carried by the caller between
// calls. Never overshoots the target.
Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
}  // namespace vec

namespace rot {
inline const Quaternion identity{1, 0, 0, 0};
// From Euler degrees (about Z, then X, then Y) and back; eulerAngles() returns each
// angle in [0, 360).
Quaternion euler(Vector3 degrees);
Vector3 eulerAngles(Quaternion q);
Quaternion angleAxis(float degrees, Vector3 axis);
// The rotation whose forward (+Z) is `forward` and whose up is as close to `up` as
// possible; a zero forward gives the identity.
Quaternion lookRotation(Vector3 forward, Vector3 up = vec::up);
Quaternion lerp(Quaternion a, Quaternion b, float t);   // normalised lerp, t clamped
Quaternion slerp(Quaternion a, Quaternion b, float t);  // t clamped, shortest way
float angle(Quaternion a, Quaternion b);                // degrees
Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
Vector3 rotate(Quaternion q, Vector3 v);
}  // namespace rot

namespace mathf {
inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg2rad = pi / 180.0f;
inline constexpr float rad2deg = 180.0f / pi;
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped
float moveTowards(float current, float target, float maxDelta);
// The shortest signed difference target - current in degrees, in (-180, 180].
float deltaAngle(float current, float target);
}  // namespace mathf

}  // namespace tl
