/*
 * Stateless float helpers for clamping, blending, stepping and turning angles given in degrees.
 */
#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace tl::mathf {

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

float deltaAngle(float current, float target) {
  // Wrap into [0, 360] first, so the result lands in (-180, 180].
  float delta = target - current;
  delta = std::clamp(delta - std::floor(delta / 360.0f) * 360.0f, 0.0f, 360.0f);
  // From 10 to 350 the wrapped delta is 340, past half a turn, so the result is -20.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

}  // namespace tl::mathf
