#pragma once
// The easing curves of the tweening library. The enumerators keep the integers that level
// data stores, so a stored ease converts with a plain static_cast after a range check.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tl {

enum class Ease : int32_t {
  Unset = 0,  // the library's default ease, out-quad
  Linear = 1,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  INTERNAL_Zero = 36,    // jumps straight to the end value
  INTERNAL_Custom = 37,  // a caller-supplied curve; without one it is linear
};

constexpr int easeCount = 38;

// The names level data uses: "unset", "linear", "in-sine", ..., "internal-custom".
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

// The eased fraction (0 at the start, 1 at the end; back and elastic leave [0, 1] on the
// way) after `elapsed` of `duration` seconds. elapsed is clamped to [0, duration]; a zero
// duration gives 1.
// overshootOrAmplitude: overshoot of the back eases, amplitude of the elastic eases (values
// below 1 count as 1), number of flashes of the flash eases.
// period: period of the elastic eases in seconds (0 picks duration * 0.3, or * 0.45 for
// in-out), power of the flash eases.
float evaluate(Ease ease, float elapsed, float duration, float overshootOrAmplitude = 1.70158f,
               float period = 0);

}  // namespace tl
