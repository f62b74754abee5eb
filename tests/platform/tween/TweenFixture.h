#pragma once
// A tiny scene for tween tests: one object to animate and a hook that builds tweens from
// inside a frame, the way game code does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace tl::test {

// Runs a function once, in its next Update; also tells which frame phase is running.
class TweenHook : public Component {
  TL_COMPONENT(TweenHook)

 public:
  std::function<void()> once;
  bool lateRan = false;
  void Update() override {
    lateRan = false;
    if (auto fn = std::exchange(once, nullptr)) fn();
  }
  void LateUpdate() override { lateRan = true; }
  // The phase that is running while a tween steps.
  std::string phase() const {
    if (World::current()->inFixedStep()) return "fixed";
    return lateRan ? "late" : "normal";
  }
};

class TweenFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.1;

  World world;
  GameObject& object = world.createObject("cube");
  Transform& t = object.transform();
  TweenHook& hook = world.createObject("hook").addComponent<TweenHook>();

  TweenFixture() { world.setFixedDeltaTime(0.02f); }

  // Runs one frame whose Update calls fn; the tweens fn builds first advance in the next.
  void build(std::function<void()> fn) {
    hook.once = std::move(fn);
    world.runFrame(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(kFrame);
  }
};

inline void expectNear(Vector3 actual, Vector3 expected, const std::string& what = "") {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " axis " << i;
}

// Rotations compared as rotations, whatever Euler angles describe them.
inline void expectRotation(Quaternion actual, Vector3 expectedEuler, const std::string& what = "") {
  EXPECT_LT(rot::angle(actual, rot::euler(expectedEuler)), 0.05f)
      << what << ": got " << rot::eulerAngles(actual).x << ", " << rot::eulerAngles(actual).y
      << ", " << rot::eulerAngles(actual).z;
}

}  // namespace tl::test
