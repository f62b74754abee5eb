/*
 * Builds tweens and sequences and gives callers a chainable handle to them. Each factory wraps a
 * getter and setter in a property, and build puts it with duration and target into a shared
 * TweenCore and registers that with a TweenSystem. Handle methods change the shared core, so
 * copies of a handle act on the same tween. When nothing can be built an empty handle comes back,
 * on which the setters do nothing, so chains need no checks. Loops and delay must be set before a
 * tween joins a sequence, and steps added before the sequence plays.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenProperty.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Slider.h"

namespace tl {

namespace {

// Durations and delays: anything not a positive finite number means none.
double seconds(float s) {
  // NaN, infinity and negative values all become 0, so later sums of durations stay finite.
  return std::isfinite(s) && s > 0 ? static_cast<double>(s) : 0.0;
}

// The last step of every factory that makes a single tween. A null system can come only from
// callers that rely on the current world; the Transform and Slider factories pass the address of a
// system they already have.
TweenHandle build(TweenSystem* system, Handle target, std::unique_ptr<TweenProperty> property,
                  float duration) {
  if (!system) {
    Debug::logError("Tweens: no world to play the tween in");
    return {};
  }
  auto core = std::make_shared<TweenCore>(TweenCore::Kind::Tweener);
  core->duration = seconds(duration);
  // The property's functions may hold a raw pointer to the target, so the handle travels along to
  // let the core tell whether the target is still alive.
  core->target = target;
  core->property = std::move(property);
  return system->add(std::move(core));
}

using VectorGetter = Vector3 (Transform::*)() const;
using VectorSetter = void (Transform::*)(Vector3);

// Taking the getter and setter as member pointers lets one helper serve position, local position
// and scale. The system comes from the transform's own world, not from the current one.
TweenHandle vectorTween(Transform& t, VectorGetter get, VectorSetter set, Vector3 to,
                        float duration) {
  Transform* p = &t;
  auto property = std::make_unique<LerpProperty<Vector3>>(
      [p, get] { return (p->*get)(); }, [p, set](Vector3 v) { (p->*set)(v); }, to);
  return build(&t.world().system<TweenSystem>(), t.handle(), std::move(property), duration);
}

// One axis; the others keep whatever they hold at each step.
TweenHandle axisTween(Transform& t, VectorGetter get, VectorSetter set, int axis, float to,
                      float duration) {
  Transform* p = &t;
  auto property =
      std::make_unique<LerpProperty<float>>([p, get, axis] { return (p->*get)()[axis]; },
                                            [p, get, set, axis](float v) {
                                              // The whole vector is read again at each step, so
                                              // tweens on different axes can run together. If
                                              // moveY has brought (1, 5, 0) to (1, 6, 0), a moveX
                                              // step to 2 writes (2, 6, 0) and keeps the new
                                              // height.
                                              Vector3 value = (p->*get)();
                                              value[axis] = v;
                                              (p->*set)(value);
                                            },
                                            to);
  return build(&t.world().system<TweenSystem>(), t.handle(), std::move(property), duration);
}

using RotationGetter = Quaternion (Transform::*)() const;
using RotationSetter = void (Transform::*)(Quaternion);

// The goal is passed on as Euler angles with the mode, not as a quaternion, which could not tell a
// full turn from none.
TweenHandle rotationTween(Transform& t, RotationGetter get, RotationSetter set, Vector3 toEuler,
                          float duration, RotateMode mode) {
  Transform* p = &t;
  auto property = std::make_unique<RotationProperty>(
      [p, get] { return (p->*get)(); }, [p, set](Quaternion q) { (p->*set)(q); }, toEuler, mode);
  return build(&t.world().system<TweenSystem>(), t.handle(), std::move(property), duration);
}

}  // namespace

// ---- the handle ------------------------------------------------------------------------

bool TweenHandle::isActive() const {
  return core_ && core_->active();
}

bool TweenHandle::isPlaying() const {
  // A step inside a sequence is active while it waits for its turn, but counts as playing only
  // once it has started. A tween on its own counts as soon as it is active.
  return isActive() && (!core_->sequenced || core_->started);
}

TweenHandle& TweenHandle::setEase(Ease ease, float overshootOrAmplitude, float period) {
  if (core_) {
    // The numbers are stored unchecked, and their meaning depends on the ease: the first is the
    // overshoot for a back ease but the number of flashes for a flash ease.
    core_->ease = ease;
    core_->overshootOrAmplitude = overshootOrAmplitude;
    core_->period = period;
  }
  return *this;
}

TweenHandle& TweenHandle::setLoops(int loops, LoopType type) {
  if (!core_) return *this;
  // The sequence took the step's full length into its own duration when the step was added, so a
  // later change would no longer fit the steps placed after it.
  if (core_->sequenced) {
    Debug::logWarning("Tweens: the loops of a tween inside a sequence are fixed");
    return *this;
  }
  // Zero becomes one pass and anything below -1 becomes -1, the endless value: 0 gives 1, -5 gives
  // -1 and 3 stays 3.
  core_->loops = loops == 0 ? 1 : std::max(loops, -1);
  core_->loopType = type;
  return *this;
}

TweenHandle& TweenHandle::setUpdate(UpdateType type) {
  // An integer outside the table (level data) plays every frame rather than never.
  const auto index = static_cast<std::int32_t>(type);
  if (core_) core_->updateType = index >= 0 && index <= 3 ? type : UpdateType::Normal;
  return *this;
}

TweenHandle& TweenHandle::setDelay(float s) {
  if (!core_) return *this;
  // Refused for the same reason as in setLoops: the step's place in its sequence is already
  // reckoned.
  if (core_->sequenced) {
    Debug::logWarning("Tweens: the delay of a tween inside a sequence is fixed");
    return *this;
  }
  core_->delay = seconds(s);
  return *this;
}

TweenHandle& TweenHandle::setRelative() {
  // The flag makes a second call harmless; otherwise the goal could be shifted twice. A sequence
  // has no property and is passed over.
  if (!core_ || !core_->property || core_->relative) return *this;
  core_->relative = true;
  // Making the goal relative may read the target, so it waits on targetAlive. Whether the tween
  // has started is passed along, since by then the property may already have its start value.
  if (core_->targetAlive()) core_->property->makeRelative(core_->started);
  return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
  // Replaces the callback set before; only one is kept, and an empty function removes it.
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void()> callback) {
  if (core_) core_->onUpdate = std::move(callback);
  return *this;
}

void TweenHandle::kill(bool complete) {
  if (core_) core_->kill(complete);
}

void TweenHandle::complete() {
  if (core_) core_->complete();
}

void TweenHandle::manualUpdate(float deltaTime) {
  // Only a tween set to Manual and outside any sequence takes time from here, so no tween is moved
  // on by both its caller and another driver.
  if (!core_ || core_->sequenced || core_->updateType != UpdateType::Manual) return;
  core_->advance(deltaTime);
}

namespace {

// Steps can be added to a sequence until it begins to play or joins another sequence.
bool acceptsSteps(const std::shared_ptr<TweenCore>& seq, const char* operation) {
  // A missing core or an ordinary tween is a caller's mistake and is logged, while a sequence that
  // has ended is turned down silently.
  if (!seq || seq->kind != TweenCore::Kind::Sequence) {
    Debug::logError(std::string("Tweens: ") + operation + " needs a sequence");
    return false;
  }
  if (!seq->active()) return false;
  // A sequence inside another one takes no more steps, because its length is already part of the
  // outer one. This also rules out cycles: once A is in B, B cannot be put into A.
  if (seq->started || seq->sequenced) {
    Debug::logError(std::string("Tweens: ") + operation +
                    " on a sequence that has begun playing or is inside another one");
    return false;
  }
  return true;
}

// Puts a step at the time given by at, in seconds from the start of the sequence. A refused step
// is left unchanged and goes on as a tween of its own.
void place(const std::shared_ptr<TweenCore>& seq, const std::shared_ptr<TweenCore>& step, double at,
           const char* operation) {
  if (!step || !step->active() || step->sequenced || step == seq) {
    Debug::logError(std::string("Tweens: ") + operation +
                    " needs an active tween that is in no sequence yet");
    return;
  }
  step->sequenced = true;
  step->parent = seq;
  // An endless step would never let the sequence go on.
  if (step->loops < 0) step->loops = 1;
  // The tween was registered when it was built and may have moved on since, so it is set back to
  // play from its beginning.
  step->position = 0;
  step->reachedEnd = false;
  seq->steps.push_back({step, {}, at});
  // Remembered for join, which starts its step at this same time.
  seq->lastInsert = at;
  // The longest end wins. Appending 3 seconds to a 2 second sequence places the step at 2 and
  // gives 5; joining 1 second then ends at 3 and leaves 5, while joining 4 seconds makes it 6.
  seq->duration = std::max(seq->duration, at + step->fullDuration());
}

}  // namespace

TweenHandle& TweenHandle::append(TweenHandle tween) {
  // Starts at the end of the whole sequence, which may lie after the last added tween when an
  // earlier or joined one runs longer.
  if (acceptsSteps(core_, "append")) place(core_, tween.core(), core_->duration, "append");
  return *this;
}

TweenHandle& TweenHandle::join(TweenHandle tween) {
  // An interval or callback does not move lastInsert. After a 2 second append at 0 and a 1 second
  // interval, a joined tween still starts at 0, not at 3.
  if (acceptsSteps(core_, "join")) place(core_, tween.core(), core_->lastInsert, "join");
  return *this;
}

TweenHandle& TweenHandle::appendInterval(float s) {
  // The gap is just added length with no step of its own; an invalid or negative time adds
  // nothing.
  if (acceptsSteps(core_, "appendInterval")) core_->duration += seconds(s);
  return *this;
}

TweenHandle& TweenHandle::appendCallback(std::function<void()> callback) {
  // The entry has no tween, only a time, and takes up none itself. After 2 seconds of steps the
  // callback sits at 2, and so does the next appended tween.
  if (acceptsSteps(core_, "appendCallback"))
    core_->steps.push_back({nullptr, std::move(callback), core_->duration});
  return *this;
}

// ---- building --------------------------------------------------------------------------

namespace Tweens {

// The move, scale and rotate factories differ only in the accessor pair they pass on and, for one
// axis, in the index 0, 1 or 2 for x, y or z.
TweenHandle move(Transform& t, Vector3 to, float duration) {
  return vectorTween(t, &Transform::position, &Transform::setPosition, to, duration);
}
TweenHandle moveX(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::position, &Transform::setPosition, 0, to, duration);
}
TweenHandle moveY(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::position, &Transform::setPosition, 1, to, duration);
}
TweenHandle moveZ(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::position, &Transform::setPosition, 2, to, duration);
}
TweenHandle localMove(Transform& t, Vector3 to, float duration) {
  return vectorTween(t, &Transform::localPosition, &Transform::setLocalPosition, to, duration);
}
TweenHandle localMoveX(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::localPosition, &Transform::setLocalPosition, 0, to, duration);
}
TweenHandle localMoveY(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::localPosition, &Transform::setLocalPosition, 1, to, duration);
}
TweenHandle localMoveZ(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::localPosition, &Transform::setLocalPosition, 2, to, duration);
}

TweenHandle rotate(Transform& t, Vector3 toEuler, float duration, RotateMode mode) {
  return rotationTween(t, &Transform::rotation, &Transform::setRotation, toEuler, duration, mode);
}
TweenHandle localRotate(Transform& t, Vector3 toEuler, float duration, RotateMode mode) {
  return rotationTween(t, &Transform::localRotation, &Transform::setLocalRotation, toEuler,
                       duration, mode);
}

TweenHandle scale(Transform& t, Vector3 to, float duration) {
  return vectorTween(t, &Transform::localScale, &Transform::setLocalScale, to, duration);
}
TweenHandle scale(Transform& t, float to, float duration) {
  // Becomes a vector tween with equal goals, so a transform with uneven scale ends up even.
  return scale(t, Vector3(to, to, to), duration);
}
TweenHandle scaleX(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::localScale, &Transform::setLocalScale, 0, to, duration);
}
TweenHandle scaleY(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::localScale, &Transform::setLocalScale, 1, to, duration);
}
TweenHandle scaleZ(Transform& t, float to, float duration) {
  return axisTween(t, &Transform::localScale, &Transform::setLocalScale, 2, to, duration);
}

TweenHandle sliderValue(Slider& s, float to, float duration) {
  Slider* p = &s;
  // Goes through setValue as a drag on the screen does, but never calls release.
  auto property = std::make_unique<LerpProperty<float>>([p] { return p->value(); },
                                                        [p](float v) { p->setValue(v); }, to);
  return build(&s.world().system<TweenSystem>(), s.handle(), std::move(property), duration);
}

TweenHandle to(std::function<float()> getter, std::function<void(float)> setter, float to,
               float duration, Handle target) {
  // An empty std::function would throw when called, so it is refused here, before the tween is
  // registered and run.
  if (!getter || !setter) {
    Debug::logError("Tweens: to needs a getter and a setter");
    return {};
  }
  auto property = std::make_unique<LerpProperty<float>>(std::move(getter), std::move(setter), to);
  // No object supplies a world here, so the tween goes to the current system. The target is the
  // caller's choice, and whatever the two functions capture must live as long as they can be
  // called.
  return build(currentTweenSystem(), target, std::move(property), duration);
}

TweenHandle sequence() {
  TweenSystem* system = currentTweenSystem();
  if (!system) {
    Debug::logError("Tweens: no world to play the sequence in");
    return {};
  }
  // Registered while still empty, so the steps have to be chained on before it begins to play.
  return system->add(std::make_shared<TweenCore>(TweenCore::Kind::Sequence));
}

namespace {
// Looks the system up without insisting that there is one. With no current world or no tween
// system, killing and counting have nothing to work on and give 0 without logging an error.
TweenSystem* existingSystem() {
  World* world = World::current();
  return world ? world->findSystem<TweenSystem>() : nullptr;
}
}  // namespace

int kill(const Object& target, bool complete) {
  TweenSystem* system = existingSystem();
  return system ? system->kill(target, complete) : 0;
}

int killAll(bool complete) {
  TweenSystem* system = existingSystem();
  return system ? system->killAll(complete) : 0;
}

int activeCount() {
  const TweenSystem* system = existingSystem();
  return system ? system->activeCount() : 0;
}

}  // namespace Tweens

}  // namespace tl
