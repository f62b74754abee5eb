#include "platform/tween/TweenProperty.h"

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
  for (int axis = 0; axis < 3; ++axis)
    change_[axis] = mathf::deltaAngle(startEuler_[axis], end_[axis]);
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
