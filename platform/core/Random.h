#pragma once
// The engine's one seeded source of random numbers. The conversions are written out here
// rather than taken from <random>'s distributions so that a seed gives the same numbers
// with every standard library.
#include <cstdint>

namespace tl {

class Random {
 public:
  static void seed(std::uint64_t seed);
  // Uniform float in [a, b], both bounds included.
  static float range(float a, float b);
  // Uniform integer in [a, b), the upper bound excluded; a when b <= a.
  static int range(int a, int b);
  // Uniform float in [0, 1].
  static float value();

 private:
  static std::uint64_t next();
};

}  // namespace tl
