/*
 * Chains full turns: each Rotate() starts one tween and books the call that starts the next.
 */
#include "effects/Rotator.h"

#include "platform/core/Describe.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(Rotator) {
  d.summary("spins its object about its own up axis, one turn per _duration seconds");
  d.field("_duration", &Rotator::_duration)
      .describe("time for one full turn about the object's up axis", "s")
      .example("2");
  d.invokable("Rotate", &Rotator::Rotate);
}

void Rotator::Start() {
  Rotate();
}

void Rotator::Rotate() {
  // Adding 360 degrees starts each turn where the last one ended, and the linear ease keeps the
  // speed even across the join: 180 degrees a second for a _duration of 2.
  tl::Tweens::rotate(transform(), {0, 360, 0}, _duration, tl::RotateMode::LocalAxisAdd)
      .setEase(tl::Ease::Linear);
  Invoke("Rotate", _duration);
}
