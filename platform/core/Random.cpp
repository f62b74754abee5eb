/*
 * Draws every number from one shared generator state, made from seed 0 on first use unless seeded
 * earlier. Seeding replaces the whole state, and float and integer draws advance the same
 * sequence, so the order of calls decides the numbers.
 */
#include "platform/core/Random.h"

#include <algorithm>

namespace tl {

namespace {
// xoshiro256** seeded through splitmix64.
struct State {
  std::uint64_t s[4];
};

std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

State makeState(std::uint64_t seed) {
  State st{};
  // Each call advances `seed`, so the four words differ. At most one can be zero, which keeps the
  // generator out of the all-zero state it could never leave.
  for (auto& word : st.s) word = splitmix(seed);
  return st;
}

State& state() {
  static State st = makeState(0);
  return st;
}

std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::seed(std::uint64_t seed) {
  state() = makeState(seed);
}

std::uint64_t Random::next() {
  auto& s = state().s;
  const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

float Random::value() {
  // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  const auto bits = static_cast<std::uint32_t>(next() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::range(float a, float b) {
  // Rounding in a + (b - a) can land just past b when value() is 1.
  const float v = a + (b - a) * value();
  return std::clamp(v, std::min(a, b), std::max(a, b));
}

int Random::range(int a, int b) {
  // Returns without drawing, so the sequence does not advance.
  if (b <= a) return a;
  // Widened first because b - a can overflow int: from -2147483648 to 2147483647 the span is
  // 4294967295.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<int>(a + static_cast<std::int64_t>(next() % span));
}

}  // namespace tl
