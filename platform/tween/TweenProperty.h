#pragma once
// What a tweener animates: a value read and written through a getter and a setter. The
// tween calls these only while its target lives.
#include <functional>
#include <utility>

#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace tl {

class TweenProperty {
 public:
  virtual ~TweenProperty() = default;
  // Takes the start value, when the tween starts playing.
  virtual void capture() = 0;
  // Sets start + change * (loopsAdded + eased); loopsAdded counts incremental loops.
  virtual void apply(float eased, int loopsAdded) = 0;
  // Turns the end value into "current value plus"; the current value is the start value
  // once captured.
  virtual void makeRelative(bool captured) = 0;
};

// Values that blend linearly (floats, vectors).
template <class T>
class LerpProperty final : public TweenProperty {
 public:
  LerpProperty(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}

  void capture() override {
    start_ = get_();
    change_ = end_ - start_;
  }
  void apply(float eased, int loopsAdded) override {
    // The exact end value at the end, free of rounding in start + change.
    if (eased == 1 && loopsAdded == 0)
      set_(end_);
    else
      set_(start_ + change_ * (static_cast<float>(loopsAdded) + eased));
  }
  void makeRelative(bool captured) override {
    end_ += captured ? start_ : get_();
    change_ = end_ - start_;
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T end_;
  T start_{};
  T change_{};
};

// A rotation given as Euler degrees, reached the way the rotate mode says. Fast turns
// the rotation itself towards the target rotation by the shortest way (a slerp), so how
// the start's Euler angles read back and how many axes change do not bend the path;
// fast beyond 360 follows the Euler difference; the axis-add modes turn by the amount
// about world or own axes. A relative fast tween turns by the whole Euler amount given.
class RotationProperty final : public TweenProperty {
 public:
  RotationProperty(std::function<Quaternion()> get, std::function<void(Quaternion)> set,
                   Vector3 endEuler, RotateMode mode)
      : get_(std::move(get)), set_(std::move(set)), end_(endEuler), mode_(mode) {}

  void capture() override;
  void apply(float eased, int loopsAdded) override;
  void makeRelative(bool captured) override;

 private:
  void computeChange();

  std::function<Quaternion()> get_;
  std::function<void(Quaternion)> set_;
  Vector3 end_;  // Euler degrees; the amount to add in the axis-add modes
  RotateMode mode_;
  bool relative_ = false;
  Quaternion startRotation_{1, 0, 0, 0};
  Vector3 startEuler_{0, 0, 0};
  Vector3 change_{0, 0, 0};
  // Fast: the target rotation and the shortest turn to it from the start.
  Quaternion endRotation_{1, 0, 0, 0};
  Vector3 turnAxis_{0, 1, 0};
  float turnDegrees_ = 0;
};

}  // namespace tl
