#include "platform/tween/TweenProperty.h"

#include <cmath>

namespace tl {

void RotationProperty::capture() {
  startRotation_ = get_();
  startEuler_ = rot::eulerAngles(startRotation_);
  computeChange();
}

void RotationProperty::computeChange() {
  switch (mode_) {
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
      change_ = end_;
      return;
    case RotateMode::FastBeyond360:
      change_ = end_ - startEuler_;
      return;
    case RotateMode::Fast:
      break;
  }
  // "Current plus" means turning by exactly that much, however far it is.
  if (relative_) {
    change_ = end_ - startEuler_;
    return;
  }
  // The turn from the start to the target, taken the short way round (w >= 0), as an
  // axis and an angle: eases that overshoot and incremental loops scale the angle.
  endRotation_ = rot::euler(end_);
  Quaternion turn = glm::normalize(endRotation_ * glm::inverse(startRotation_));
  if (turn.w < 0) turn = -turn;
  const float halfSine = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z);
  turnDegrees_ = 2 * std::atan2(halfSine, turn.w) * mathf::rad2deg;
  turnAxis_ = halfSine > 1e-7f ? Vector3{turn.x, turn.y, turn.z} / halfSine : vec::up;
}

void RotationProperty::apply(float eased, int loopsAdded) {
  const Vector3 amount = change_ * (static_cast<float>(loopsAdded) + eased);
  switch (mode_) {
    case RotateMode::WorldAxisAdd:
      set_(rot::euler(amount) * startRotation_);
      return;
    case RotateMode::LocalAxisAdd:
      set_(startRotation_ * rot::euler(amount));
      return;
    case RotateMode::Fast:
      if (relative_) break;
      if (eased == 1 && loopsAdded == 0) {
        set_(endRotation_);  // exactly the target, free of rounding in the turn
        return;
      }
      set_(glm::normalize(
          rot::angleAxis(turnDegrees_ * (static_cast<float>(loopsAdded) + eased), turnAxis_) *
          startRotation_));
      return;
    case RotateMode::FastBeyond360:
      break;
  }
  set_(rot::euler(startEuler_ + amount));
}

void RotationProperty::makeRelative(bool captured) {
  // The axis-add modes already take an amount to add.
  if (mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd) return;
  relative_ = true;
  end_ += captured ? startEuler_ : rot::eulerAngles(get_());
  if (captured) computeChange();
}

}  // namespace tl
