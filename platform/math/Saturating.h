#pragma once
// 32-bit integer arithmetic that stops at the ends of the range instead of overflowing,
// for counts whose sign decides something (hit points: damage never heals, a heal never
// kills).
#include <algorithm>
#include <cstdint>
#include <limits>

namespace tl::saturating {

constexpr std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
constexpr std::int32_t add(std::int32_t a, std::int32_t b) {
  return clamp32(std::int64_t{a} + b);
}
constexpr std::int32_t sub(std::int32_t a, std::int32_t b) {
  return clamp32(std::int64_t{a} - b);
}

}  // namespace tl::saturating
