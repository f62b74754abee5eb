#pragma once
// The engine's tween facility. A tween starts playing on its own once built and takes its
// start value when it starts; it is killed when its target object is destroyed.
//
// A tween built during a frame is first advanced in the next frame, in the phase of its
// update type, with its elapsed time counted from 0 there (see TweenSystem.h). Settings
// are made while building; once a tween is a step of a sequence, its loops and delay are
// fixed and the sequence's update type drives it.
//
//   Tweens::move(transform, {0, -2, 0}, 0.5f).setEase(Ease::InBack).onComplete([] { ... });
//   auto seq = Tweens::sequence();
//   seq.append(Tweens::scale(t, 1.2f, 0.1f)).join(Tweens::moveY(t, 1, 0.1f)).setLoops(-1,
//   LoopType::Yoyo);
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"

namespace tl {

class Transform;
class Slider;

enum class RotateMode : std::int32_t {
  Fast = 0,
  FastBeyond360 = 1,
  WorldAxisAdd = 2,
  LocalAxisAdd = 3
};
enum class LoopType : std::int32_t { Restart = 0, Yoyo = 1, Incremental = 2 };
enum class UpdateType : std::int32_t { Normal = 0, Late = 1, Fixed = 2, Manual = 3 };

struct TweenCore;  // the facility's own state

// A handle to a tween or sequence; every call on a killed or finished one does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  bool isActive() const;   // not yet killed or completed
  bool isPlaying() const;  // active and not waiting on a sequence
  TweenHandle& setEase(Ease ease, float overshootOrAmplitude = 1.70158f, float period = 0);
  TweenHandle& setLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
  TweenHandle& setUpdate(UpdateType type);
  TweenHandle& setDelay(float seconds);
  // The end value is the current value plus the given one, fixed when the tween is built.
  // A relative rotation turns by the whole amount given, even beyond a full turn.
  TweenHandle& setRelative();
  TweenHandle& onComplete(std::function<void()> callback);
  TweenHandle& onUpdate(std::function<void()> callback);
  // Kills the tween; with complete, it first jumps to its end value.
  void kill(bool complete = false);
  // Jumps to the end of the last loop (of the current loop when endless), runs onComplete
  // and finishes. On a step of a sequence: that step alone, which then drops out.
  void complete();
  // Advances a tween of update type manual that plays on its own; does nothing otherwise.
  void manualUpdate(float deltaTime);

  // Sequences only: append starts once everything before it has ended; join starts with
  // the tween added last before it (a first step joined starts at the beginning). Steps
  // are added while building; a sequence that has begun playing takes no more.
  TweenHandle& append(TweenHandle tween);
  TweenHandle& join(TweenHandle tween);
  TweenHandle& appendInterval(float seconds);
  TweenHandle& appendCallback(std::function<void()> callback);

  std::shared_ptr<TweenCore> core() const { return core_; }

 private:
  std::shared_ptr<TweenCore> core_;
};

namespace Tweens {
// World position (whole vector and per axis) and local position.
TweenHandle move(Transform& t, Vector3 to, float duration);
TweenHandle moveX(Transform& t, float to, float duration);
TweenHandle moveY(Transform& t, float to, float duration);
TweenHandle moveZ(Transform& t, float to, float duration);
TweenHandle localMove(Transform& t, Vector3 to, float duration);
TweenHandle localMoveX(Transform& t, float to, float duration);
TweenHandle localMoveY(Transform& t, float to, float duration);
TweenHandle localMoveZ(Transform& t, float to, float duration);
// Rotation given as Euler degrees.
TweenHandle rotate(Transform& t, Vector3 toEuler, float duration,
                   RotateMode mode = RotateMode::Fast);
TweenHandle localRotate(Transform& t, Vector3 toEuler, float duration,
                        RotateMode mode = RotateMode::Fast);
// Local scale.
TweenHandle scale(Transform& t, Vector3 to, float duration);
TweenHandle scale(Transform& t, float to, float duration);
TweenHandle scaleX(Transform& t, float to, float duration);
TweenHandle scaleY(Transform& t, float to, float duration);
TweenHandle scaleZ(Transform& t, float to, float duration);
// A slider's value: every step sets it, so its value-changed event fires.
TweenHandle sliderValue(Slider& s, float to, float duration);
// Any float; `target` (may be null) is the object whose destruction kills the tween.
TweenHandle to(std::function<float()> getter, std::function<void(float)> setter, float to,
               float duration, Handle target = {});
TweenHandle sequence();
// Kills every tween whose target is this object (or one of its components).
int kill(const Object& target, bool complete = false);
int killAll(bool complete = false);
// Tweens and sequences playing on their own (a sequence's steps are not counted).
int activeCount();
}  // namespace Tweens

}  // namespace tl

#include "platform/core/Describe.h"
TL_ENUM(tl::RotateMode)
TL_ENUM(tl::LoopType)
TL_ENUM(tl::UpdateType)
TL_ENUM(tl::Ease)
