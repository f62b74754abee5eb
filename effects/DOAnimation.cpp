/*
 * Plays a list of move, rotate and scale steps on the object's own transform. Animate, run from
 * Start when animateOnStart is set or called directly, plays a single step as a lone tween and
 * gathers two or more into a sequence. GetTween turns each step into a tween, and its target is
 * fixed when Animate runs, not when the step's turn comes.
 */
#include "effects/DOAnimation.h"

#include "platform/core/Describe.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

TL_DESCRIBE(DOAnimation) {
  d.summary("animates its object from a list of move, rotate and scale steps");
  d.field("animateOnStart", &DOAnimation::animateOnStart)
      .describe("run the steps before the first frame")
      .example("true");
  d.field("updateType", &DOAnimation::updateType).describe("which engine update drives the tween");
  d.field("locationType", &DOAnimation::locationType)
      .describe("whether Move and Rotate steps work in local or world coordinates");
  d.field("isLooped", &DOAnimation::isLooped)
      .describe("whether a sequence of two or more steps loops");
  d.field("loopCount", &DOAnimation::loopCount).describe("number of loops; -1 loops forever");
  d.field("loopType", &DOAnimation::loopType).describe("how each loop starts again");
  d.field("tweenDatas", &DOAnimation::tweenDatas).describe("the steps, in order");
  // A run with a single step leaves this handle untouched, so the value tells only about
  // sequences.
  d.runtimeValue<bool>("sequence", [](const DOAnimation& a) {
     return a.sequence.isActive();
   }).describe("the sequence built by the latest run");
  d.operation("Animate", &DOAnimation::Animate);
}

void DOAnimation::Start() {
  if (animateOnStart) Animate();
}

void DOAnimation::Animate() {
  if (tweenDatas.empty()) {
    tl::Debug::logWarning("> Warning: has no tweens to animate");
    return;
  }
  if (tweenDatas.size() == 1) {
    tl::Debug::log("> DOExtension: Simple");
    // isLooped has no say here: a lone step takes loopCount as it stands, so -1 repeats forever
    // even with isLooped off.
    GetTween(tweenDatas.front(), locationType).setUpdate(updateType).setLoops(loopCount, loopType);
    return;
  }
  tl::Debug::log("> DOExtension: Sequence");
  sequence = tl::Tweens::sequence();
  if (isLooped) sequence.setLoops(loopCount, loopType);
  sequence.setUpdate(updateType);
  for (const TweenData& step : tweenDatas) {
    // Any type other than Append counts as a join.
    const bool join = step.sequenceType != DOSequenceType::Append;
    tl::Debug::log(join ? "> DOExtension: Join" : "> DOExtension: Append");
    tl::TweenHandle tween = GetTween(step, locationType);
    // A step of an unknown kind has no tween and takes no place in the sequence.
    if (!tween.isActive()) continue;
    if (join)
      sequence.join(tween);
    else
      sequence.append(tween);
  }
}

tl::TweenHandle DOAnimation::GetTween(const TweenData& tweenData, DOLocationType location) {
  tl::Transform& t = transform();
  const bool world = location == DOLocationType::World;
  const tl::Vector3 v = tweenData.value;
  // An additive value is added to the pose at the moment of this call. Since a sequence's steps
  // are all built before it plays, two additive moves of 5 from x = 0 both target x = 5.
  const bool add = tweenData.additive;
  // Stays empty when no case below matches; Animate's sequence loop detects that through isActive.
  tl::TweenHandle tween;
  switch (tweenData.type) {
    case KinetraType::Move:
      tween = world ? tl::Tweens::move(t, add ? t.position() + v : v, tweenData.duration)
                    : tl::Tweens::localMove(t, add ? t.localPosition() + v : v, tweenData.duration);
      break;
    case KinetraType::Rotate:
      tween = world ? tl::Tweens::rotate(t, add ? t.eulerAngles() + v : v, tweenData.duration,
                                         tweenData.rotateMode)
                    : tl::Tweens::localRotate(t, add ? t.localEulerAngles() + v : v,
                                              tweenData.duration, tweenData.rotateMode);
      break;
    case KinetraType::Scale:
      // Scale works on the local scale whatever the location type.
      tween = tl::Tweens::scale(t, add ? t.localScale() + v : v, tweenData.duration);
      break;
  }
  tween.setEase(tweenData.ease);
  return tween;
}
