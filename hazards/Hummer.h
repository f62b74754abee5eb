#pragma once
// Hummer: swings a hammer part between a rest pose and a struck pose for the whole level.
// It only moves the part; whatever the part's colliders do to units is up to level data.
//
// Timeline: the first strike startHitDelay after the first frame; the return swing
// reloadDelay after a strike begins; the next strike hitDelay after a return begins. Each
// delay counts from the start of the previous swing, so the hammer strikes every
// reloadDelay + hitDelay seconds.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

class Hummer : public tl::Component {
  TL_COMPONENT(Hummer)
 public:
  // Level data; both poses are world Euler angles in degrees.
  tl::Ref<tl::Transform> _rotatablePart;
  tl::Vector3 _startAngle{0, 0, 0};
  tl::Vector3 _endAngle{0, 0, 0};
  float hitDuration = 0;
  float startHitDelay = 0;
  float hitDelay = 0;
  float reloadDelay = 0;
  float reloadDuration = 0;

  void Start() override;

 private:
  void Hit();
  void Reload();
  void Swing(tl::Vector3 toEuler, float duration);
};
