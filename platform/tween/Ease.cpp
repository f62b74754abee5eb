#include "platform/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tl {

namespace {

constexpr std::array<std::string_view, easeCount> kNames = {
    "unset",         "linear",          "in-sine",  "out-sine",  "in-out-sine",  "in-quad",
    "out-quad",      "in-out-quad",     "in-cubic", "out-cubic", "in-out-cubic", "in-quart",
    "out-quart",     "in-out-quart",    "in-quint", "out-quint", "in-out-quint", "in-expo",
    "out-expo",      "in-out-expo",     "in-circ",  "out-circ",  "in-out-circ",  "in-elastic",
    "out-elastic",   "in-out-elastic",  "in-back",  "out-back",  "in-out-back",  "in-bounce",
    "out-bounce",    "in-out-bounce",   "flash",    "in-flash",  "out-flash",    "in-out-flash",
    "internal-zero", "internal-custom",
};

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Every curve below works on the normalised time x = elapsed / duration in [0, 1].

double inQuad(double x) {
  return x * x;
}
double outQuad(double x) {
  return -x * (x - 2);
}
double inOutQuad(double x) {
  x *= 2;
  if (x < 1) return 0.5 * x * x;
  x -= 1;
  return -0.5 * (x * (x - 2) - 1);
}

double inPower(double x, int power) {
  return std::pow(x, power);
}
double outPower(double x, int power) {
  // Odd powers rise from -1 to 0 over x - 1, even powers fall from 1 to 0.
  const double y = std::pow(x - 1, power);
  return power % 2 != 0 ? y + 1 : 1 - y;
}
double inOutPower(double x, int power) {
  x *= 2;
  if (x < 1) return 0.5 * std::pow(x, power);
  return 1 - 0.5 * std::pow(2 - x, power);
}

double outBounce(double x) {
  constexpr double k = 7.5625;
  if (x < 1 / 2.75) return k * x * x;
  if (x < 2 / 2.75) {
    x -= 1.5 / 2.75;
    return k * x * x + 0.75;
  }
  if (x < 2.5 / 2.75) {
    x -= 2.25 / 2.75;
    return k * x * x + 0.9375;
  }
  x -= 2.625 / 2.75;
  return k * x * x + 0.984375;
}
double inBounce(double x) {
  return 1 - outBounce(1 - x);
}
double inOutBounce(double x) {
  if (x < 0.5) return inBounce(x * 2) * 0.5;
  return outBounce(x * 2 - 1) * 0.5 + 0.5;
}

// The elastic wave; `period` is relative to the duration here.
struct Elastic {
  double amplitude;
  double period;
  double phase;  // the shift s that makes the wave pass through the curve's end points
};

Elastic elastic(double amplitude, double period) {
  if (!(amplitude >= 1)) return {1, period, period / 4};
  return {amplitude, period, period / kTwoPi * std::asin(1 / amplitude)};
}

double elasticWave(const Elastic& e, double x) {
  return e.amplitude * std::sin((x - e.phase) * kTwoPi / e.period);
}

double inElastic(double x, double amplitude, double period) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const Elastic e = elastic(amplitude, period > 0 ? period : 0.3);
  x -= 1;
  return -std::pow(2, 10 * x) * elasticWave(e, x);
}
double outElastic(double x, double amplitude, double period) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const Elastic e = elastic(amplitude, period > 0 ? period : 0.3);
  return std::pow(2, -10 * x) * elasticWave(e, x) + 1;
}
double inOutElastic(double x, double amplitude, double period) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const Elastic e = elastic(amplitude, period > 0 ? period : 0.45);
  x = x * 2 - 1;
  if (x < 0) return -0.5 * std::pow(2, 10 * x) * elasticWave(e, x);
  return 0.5 * std::pow(2, -10 * x) * elasticWave(e, x) + 1;
}

double inBack(double x, double s) {
  return x * x * ((s + 1) * x - s);
}
double outBack(double x, double s) {
  x -= 1;
  return x * x * ((s + 1) * x + s) + 1;
}
double inOutBack(double x, double s) {
  s *= 1.525;
  x *= 2;
  if (x < 1) return 0.5 * (x * x * ((s + 1) * x - s));
  x -= 2;
  return 0.5 * (x * x * ((s + 1) * x + s) + 2);
}

// Flash eases run the value to the end and back `flashes` times in equal strokes: odd
// strokes rise from 0 to 1, even strokes fall back, so an even count ends at the start
// value. flashes = overshootOrAmplitude rounded to the nearest whole number, at least 1
// (the default 1.70158 gives 2 flashes). Each rising stroke follows the shape (linear, in-,
// out- or in-out-quad); a falling stroke is its mirror image in time, as a yoyo would play
// it. power = period clamped to [-1, 1] scales the strokes by an envelope over the whole
// tween: 0 leaves them whole (the default), p > 0 fades them towards the start value, down
// to 1 - p at the end, and p < 0 grows them from 1 + p at the start to full height.
double flash(double x, double count, double power, double (*shape)(double)) {
  const double flashes = std::isfinite(count) ? std::max(1.0, std::round(count)) : 1.0;
  const double p = std::isfinite(power) ? std::clamp(power, -1.0, 1.0) : 0.0;
  const double stroke = std::min(flashes - 1, std::floor(x * flashes));
  const double u = x * flashes - stroke;
  const bool rising = std::fmod(stroke, 2) == 0;
  const double value = shape(rising ? u : 1 - u);
  const double envelope = p >= 0 ? 1 - p * x : 1 + p * (1 - x);
  return value * envelope;
}

double linearShape(double x) {
  return x;
}

double evaluateNormalised(Ease ease, double x, double overshootOrAmplitude, double period) {
  switch (ease) {
    case Ease::Linear:
    case Ease::INTERNAL_Custom:
      return x;
    case Ease::InSine:
      return 1 - std::cos(x * kPi / 2);
    case Ease::OutSine:
      return std::sin(x * kPi / 2);
    case Ease::InOutSine:
      return -0.5 * (std::cos(kPi * x) - 1);
    case Ease::InQuad:
      return inQuad(x);
    case Ease::Unset:
    case Ease::OutQuad:
      return outQuad(x);
    case Ease::InOutQuad:
      return inOutQuad(x);
    case Ease::InCubic:
      return inPower(x, 3);
    case Ease::OutCubic:
      return outPower(x, 3);
    case Ease::InOutCubic:
      return inOutPower(x, 3);
    case Ease::InQuart:
      return inPower(x, 4);
    case Ease::OutQuart:
      return outPower(x, 4);
    case Ease::InOutQuart:
      return inOutPower(x, 4);
    case Ease::InQuint:
      return inPower(x, 5);
    case Ease::OutQuint:
      return outPower(x, 5);
    case Ease::InOutQuint:
      return inOutPower(x, 5);
    case Ease::InExpo:
      return x <= 0 ? 0 : std::pow(2, 10 * (x - 1));
    case Ease::OutExpo:
      return x >= 1 ? 1 : 1 - std::pow(2, -10 * x);
    case Ease::InOutExpo:
      if (x <= 0) return 0;
      if (x >= 1) return 1;
      if (x < 0.5) return 0.5 * std::pow(2, 10 * (x * 2 - 1));
      return 0.5 * (2 - std::pow(2, -10 * (x * 2 - 1)));
    case Ease::InCirc:
      return 1 - std::sqrt(1 - x * x);
    case Ease::OutCirc:
      return std::sqrt(1 - (x - 1) * (x - 1));
    case Ease::InOutCirc:
      x *= 2;
      if (x < 1) return -0.5 * (std::sqrt(1 - x * x) - 1);
      x -= 2;
      return 0.5 * (std::sqrt(1 - x * x) + 1);
    case Ease::InElastic:
      return inElastic(x, overshootOrAmplitude, period);
    case Ease::OutElastic:
      return outElastic(x, overshootOrAmplitude, period);
    case Ease::InOutElastic:
      return inOutElastic(x, overshootOrAmplitude, period);
    case Ease::InBack:
      return inBack(x, overshootOrAmplitude);
    case Ease::OutBack:
      return outBack(x, overshootOrAmplitude);
    case Ease::InOutBack:
      return inOutBack(x, overshootOrAmplitude);
    case Ease::InBounce:
      return inBounce(x);
    case Ease::OutBounce:
      return outBounce(x);
    case Ease::InOutBounce:
      return inOutBounce(x);
    case Ease::Flash:
      return flash(x, overshootOrAmplitude, period, linearShape);
    case Ease::InFlash:
      return flash(x, overshootOrAmplitude, period, inQuad);
    case Ease::OutFlash:
      return flash(x, overshootOrAmplitude, period, outQuad);
    case Ease::InOutFlash:
      return flash(x, overshootOrAmplitude, period, inOutQuad);
    case Ease::INTERNAL_Zero:
      return 1;
  }
  return outQuad(x);  // an integer outside the table plays as the default ease
}

}  // namespace

std::string_view easeName(Ease ease) {
  const auto index = static_cast<int32_t>(ease);
  if (index < 0 || index >= easeCount) return {};
  return kNames[static_cast<std::size_t>(index)];
}

std::optional<Ease> easeFromName(std::string_view name) {
  const auto it = std::find(kNames.begin(), kNames.end(), name);
  if (it == kNames.end()) return std::nullopt;
  return static_cast<Ease>(it - kNames.begin());
}

float evaluate(Ease ease, float elapsed, float duration, float overshootOrAmplitude, float period) {
  if (!(duration > 0)) return 1;
  const double t = std::clamp(static_cast<double>(elapsed), 0.0, static_cast<double>(duration));
  const double x = t / duration;
  // The elastic period is given in seconds; the curves take it relative to the duration.
  const bool isElastic =
      ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
  const double curvePeriod = isElastic ? period / static_cast<double>(duration) : period;
  return static_cast<float>(evaluateNormalised(ease, x, overshootOrAmplitude, curvePeriod));
}

}  // namespace tl
