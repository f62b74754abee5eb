#include "hazards/Hummer.h"

#include "platform/core/Describe.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(Hummer) {
  d.summary("swings a hammer part between two world poses, forever");
  d.field("_rotatablePart", &Hummer::_rotatablePart);
  d.field("_startAngle", &Hummer::_startAngle);
  d.field("_endAngle", &Hummer::_endAngle);
  d.field("hitDuration", &Hummer::hitDuration);
  d.field("startHitDelay", &Hummer::startHitDelay);
  d.field("hitDelay", &Hummer::hitDelay);
  d.field("reloadDelay", &Hummer::reloadDelay);
  d.field("reloadDuration", &Hummer::reloadDuration);
  d.invokable("Hit", &Hummer::Hit);
  d.invokable("Reload", &Hummer::Reload);
}

void Hummer::Start() {
  if (tl::Transform* part = _rotatablePart.get()) part->setEulerAngles(_startAngle);
  Invoke("Hit", startHitDelay);
}

void Hummer::Hit() {
  Swing(_endAngle, hitDuration);
  Invoke("Reload", reloadDelay);
}

void Hummer::Reload() {
  Swing(_startAngle, reloadDuration);
  Invoke("Hit", hitDelay);
}

void Hummer::Swing(tl::Vector3 toEuler, float duration) {
  if (tl::Transform* part = _rotatablePart.get())
    tl::Tweens::rotate(*part, toEuler, duration, tl::RotateMode::Fast).setEase(tl::Ease::InSine);
}
