#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tl {
namespace {

constexpr float kTolerance = 1e-4f;

struct EaseCase {
  Ease ease;
  std::array<float, 5> expected;  // at t = 0, 0.25, 0.5, 0.75, 1 of a one-second tween
};

// Values worked out from the closed forms with the default parameters: back overshoot
// 1.70158, elastic amplitude 1.70158 with period 0.3 (0.45 for in-out), flash count 2.
const EaseCase kCases[] = {
    {Ease::Unset, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
    {Ease::InSine, {0, 0.07612f, 0.292893f, 0.617317f, 1}},
    {Ease::OutSine, {0, 0.382683f, 0.707107f, 0.92388f, 1}},
    {Ease::InOutSine, {0, 0.146447f, 0.5f, 0.853553f, 1}},
    {Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
    {Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Ease::InQuart, {0, 0.003906f, 0.0625f, 0.316406f, 1}},
    {Ease::OutQuart, {0, 0.683594f, 0.9375f, 0.996094f, 1}},
    {Ease::InOutQuart, {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {Ease::InQuint, {0, 0.000977f, 0.03125f, 0.237305f, 1}},
    {Ease::OutQuint, {0, 0.762695f, 0.96875f, 0.999023f, 1}},
    {Ease::InOutQuint, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InExpo, {0, 0.005524f, 0.03125f, 0.176777f, 1}},
    {Ease::OutExpo, {0, 0.823223f, 0.96875f, 0.994476f, 1}},
    {Ease::InOutExpo, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InCirc, {0, 0.031754f, 0.133975f, 0.338562f, 1}},
    {Ease::OutCirc, {0, 0.661438f, 0.866025f, 0.968246f, 1}},
    {Ease::InOutCirc, {0, 0.066987f, 0.5f, 0.933013f, 1}},
    {Ease::InElastic, {0, -0.005524f, -0.052884f, -0.122379f, 1}},
    {Ease::OutElastic, {0, 0.700844f, 0.978366f, 1.005524f, 1}},
    {Ease::InOutElastic, {0, 0.025797f, 0.5f, 1.001858f, 1}},
    {Ease::InBack, {0, -0.064137f, -0.087698f, 0.18259f, 1}},
    {Ease::OutBack, {0, 0.81741f, 1.087697f, 1.064137f, 1}},
    {Ease::InOutBack, {0, -0.099682f, 0.5f, 1.099682f, 1}},
    {Ease::InBounce, {0, 0.027344f, 0.234375f, 0.527344f, 1}},
    {Ease::OutBounce, {0, 0.472656f, 0.765625f, 0.972656f, 1}},
    {Ease::InOutBounce, {0, 0.117188f, 0.5f, 0.882812f, 1}},
    {Ease::Flash, {0, 0.5f, 1, 0.5f, 0}},
    {Ease::InFlash, {0, 0.25f, 1, 0.25f, 0}},
    {Ease::OutFlash, {0, 0.75f, 1, 0.75f, 0}},
    {Ease::InOutFlash, {0, 0.5f, 1, 0.5f, 0}},
    {Ease::INTERNAL_Zero, {1, 1, 1, 1, 1}},
    {Ease::INTERNAL_Custom, {0, 0.25f, 0.5f, 0.75f, 1}},
};
static_assert(std::size(kCases) == easeCount);

constexpr std::array<float, 5> kTimes = {0, 0.25f, 0.5f, 0.75f, 1};

TEST(EaseTest, EveryEaseMatchesItsFormula) {
  for (const auto& c : kCases) {
    for (std::size_t i = 0; i < kTimes.size(); ++i) {
      EXPECT_NEAR(evaluate(c.ease, kTimes[i], 1), c.expected[i], kTolerance)
          << easeName(c.ease) << " at t = " << kTimes[i];
    }
  }
}

TEST(EaseTest, CurvesScaleWithTheDuration) {
  for (const auto& c : kCases) {
    for (std::size_t i = 0; i < kTimes.size(); ++i) {
      EXPECT_NEAR(evaluate(c.ease, kTimes[i] * 2.5f, 2.5f), c.expected[i], kTolerance)
          << easeName(c.ease) << " at t = " << kTimes[i];
    }
  }
}

TEST(EaseTest, ElapsedIsClampedAndZeroDurationEnds) {
  for (const auto& c : kCases) {
    EXPECT_NEAR(evaluate(c.ease, -3, 2), c.expected.front(), kTolerance) << easeName(c.ease);
    EXPECT_NEAR(evaluate(c.ease, 7, 2), c.expected.back(), kTolerance) << easeName(c.ease);
    EXPECT_EQ(evaluate(c.ease, 0, 0), 1) << easeName(c.ease);
    EXPECT_EQ(evaluate(c.ease, 5, 0), 1) << easeName(c.ease);
  }
}

TEST(EaseTest, BackAndElasticParameters) {
  // Without overshoot in-back is the plain cubic.
  EXPECT_NEAR(evaluate(Ease::InBack, 0.5f, 1, 0), 0.125f, kTolerance);
  // Amplitude below 1 plays as 1, with the wave shifted by a quarter period.
  EXPECT_NEAR(evaluate(Ease::OutElastic, 0.25f, 1, 0.5f, 0.3f), 0.911612f, kTolerance);
  EXPECT_NEAR(evaluate(Ease::InElastic, 0.5f, 1, 2, 0.2f), -0.03125f, kTolerance);
  // The period is in seconds: doubling duration and period gives the same curve.
  EXPECT_NEAR(evaluate(Ease::InElastic, 1, 2, 2, 0.4f), -0.03125f, kTolerance);
}

TEST(EaseTest, FlashCountAndPower) {
  // One flash rises once and ends at the end value.
  EXPECT_NEAR(evaluate(Ease::Flash, 0.5f, 1, 1), 0.5f, kTolerance);
  EXPECT_NEAR(evaluate(Ease::Flash, 1, 1, 1), 1, kTolerance);
  // The count is rounded and at least 1.
  EXPECT_NEAR(evaluate(Ease::Flash, 1, 1, 0.2f), 1, kTolerance);
  EXPECT_NEAR(evaluate(Ease::Flash, 1, 1, 2.4f), 0, kTolerance);
  // Three flashes: each stroke takes a third; the second one falls with the mirrored shape.
  EXPECT_NEAR(evaluate(Ease::InOutFlash, 1.0f / 12, 1, 3), 0.125f, kTolerance);
  EXPECT_NEAR(evaluate(Ease::InFlash, 1.0f / 3 + 1.0f / 12, 1, 3), 0.5625f, kTolerance);
  EXPECT_NEAR(evaluate(Ease::Flash, 1, 1, 3), 1, kTolerance);
  // Positive power fades the strokes towards the end, negative power grows them.
  EXPECT_NEAR(evaluate(Ease::Flash, 1, 1, 1, 0.5f), 0.5f, kTolerance);
  EXPECT_NEAR(evaluate(Ease::Flash, 0.5f, 1, 1, -0.5f), 0.375f, kTolerance);
  EXPECT_NEAR(evaluate(Ease::Flash, 1, 1, 1, 4), 0, kTolerance);  // power clamped to 1
}

TEST(EaseTest, NamesRoundTrip) {
  for (int i = 0; i < easeCount; ++i) {
    const auto ease = static_cast<Ease>(i);
    const std::string_view name = easeName(ease);
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_EQ(easeFromName(name), ease) << name;
  }
  EXPECT_EQ(easeName(Ease::InOutBack), "in-out-back");
  EXPECT_EQ(easeName(Ease::INTERNAL_Custom), "internal-custom");
  EXPECT_EQ(easeFromName("out-quad"), Ease::OutQuad);
  EXPECT_EQ(easeFromName("in-out-flash"), Ease::InOutFlash);
  EXPECT_EQ(easeFromName("InOutBack"), std::nullopt);
  EXPECT_EQ(easeFromName(""), std::nullopt);
  EXPECT_EQ(easeName(static_cast<Ease>(easeCount)), "");
  EXPECT_EQ(easeName(static_cast<Ease>(-1)), "");
}

}  // namespace
}  // namespace tl
