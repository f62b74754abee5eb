/*
 * Alternates two rotation tweens through a pair of delayed calls: Hit swings to the end pose and
 * schedules Reload, which swings back and schedules Hit. Start sets the rest pose and begins the
 * chain, which keeps running even when there is no part to turn.
 */
#include "hazards/Hummer.h"

#include "platform/core/Describe.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(Hummer) {
  d.summary("swings a hammer part between two world poses, forever");
  d.field("_rotatablePart", &Hummer::_rotatablePart).describe("the swinging part");
  d.field("_startAngle", &Hummer::_startAngle)
      .describe("rest pose, world Euler angles", "degrees")
      .example("[0, 0, 60]");
  d.field("_endAngle", &Hummer::_endAngle)
      .describe("struck pose, world Euler angles", "degrees")
      .example("[0, 0, -60]");
  d.field("hitDuration", &Hummer::hitDuration)
      .describe("duration of the strike", "s")
      .example("0.4");
  d.field("startHitDelay", &Hummer::startHitDelay)
      .describe("from the first frame to the first strike", "s")
      .example("0.5");
  d.field("hitDelay", &Hummer::hitDelay)
      .describe("from the start of a return swing to the next strike", "s")
      .example("1");
  d.field("reloadDelay", &Hummer::reloadDelay)
      .describe("from the start of a strike to the return swing", "s")
      .example("1");
  d.field("reloadDuration", &Hummer::reloadDuration)
      .describe("duration of the return swing", "s")
      .example("0.6");
  d.invokable("Hit", &Hummer::Hit);
  d.invokable("Reload", &Hummer::Reload);
}

void Hummer::Start() {
  if (tl::Transform* part = _rotatablePart.get()) part->setEulerAngles(_startAngle);
  Invoke("Hit", startHitDelay);
}

void Hummer::Hit() {
  Swing(_endAngle, hitDuration);
  // The delay runs alongside the swing, not after it: with a strike of 0.4 s and a delay of 1 s,
  // the part stays in the struck pose for 0.6 s. A delay shorter than hitDuration would begin the
  // return before the strike has ended.
  Invoke("Reload", reloadDelay);
}

void Hummer::Reload() {
  Swing(_startAngle, reloadDuration);
  Invoke("Hit", hitDelay);
}

void Hummer::Swing(tl::Vector3 toEuler, float duration) {
  // InSine starts slowly and is fastest on arrival, for the strike and the return alike.
  if (tl::Transform* part = _rotatablePart.get())
    tl::Tweens::rotate(*part, toEuler, duration, tl::RotateMode::Fast).setEase(tl::Ease::InSine);
}
