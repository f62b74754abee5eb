#pragma once
// Tools: a one-shot timer that runs on a component, and the layer-mask membership test.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/ValueTraits.h"

class Tools {
 public:
  // Calls `callback` (if any) after `time` seconds of game time, as a timed routine of
  // `owner`: it never calls back once the owner's object is destroyed or deactivated,
  // and even a zero or negative delay calls back in a later frame, never inside Timer.
  static void Timer(tl::Component& owner, float time, std::function<void()> callback);

  // Whether `layer`'s bit is set in `mask`; the layer counts modulo 32.
  static bool HasLayer(std::int32_t mask, int layer) {
    const auto bits = static_cast<std::uint32_t>(mask);
    return (bits | (1u << (layer & 31))) == bits;
  }
  static bool HasLayer(tl::LayerMask mask, int layer) {
    return HasLayer(static_cast<std::int32_t>(mask.value), layer);
  }
};
