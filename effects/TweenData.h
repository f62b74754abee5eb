#pragma once
// TweenData: one step of a DOAnimation, and the enumerations that say what the step
// animates, how it joins a sequence and in which coordinates it works.
#include <cstdint>

#include "platform/core/Describe.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

enum class KinetraType : std::int32_t { Move = 0, Rotate = 1, Scale = 2 };
enum class DOSequenceType : std::int32_t { Append = 0, Join = 1 };
enum class DOLocationType : std::int32_t { Local = 0, World = 1 };

struct TweenData {
  TL_RECORD(TweenData)

  KinetraType type = KinetraType::Move;
  DOSequenceType sequenceType = DOSequenceType::Append;
  // A position, Euler angles in degrees or a scale; an offset from the value the step
  // finds when the animation is built if `additive` is set.
  tl::Vector3 value{0, 0, 0};
  float duration = 0;  // seconds
  tl::Ease ease = tl::Ease::Unset;
  tl::RotateMode rotateMode = tl::RotateMode::Fast;
  bool additive = false;
};

TL_ENUM(KinetraType)
TL_ENUM(DOSequenceType)
TL_ENUM(DOLocationType)
