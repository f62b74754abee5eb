#pragma once
// UnitMovement: the walker of a squad figure. Every physics step it moves the figure's
// body along `_direction` at `CurrentWalkSpeed` (a zero direction stands still, whatever
// the speed). Move(position) glides the figure there in `duration` seconds, turning it
// towards the side it moves to and back to straight ahead once the glide's time is up.
// The walk and a glide are not coordinated: with a direction set, both act.
#include <cstdint>

#include "combat/OwnMovement.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

class UnitMovement : public tl::Component, public OwnMovement {
  TL_COMPONENT(UnitMovement)
 public:
  enum class RotateSide : std::int32_t { Center = 0, Left = 1, Right = 2 };

  float duration = 0.5f;  // of a glide, and the delay of the turn back
  float CurrentWalkSpeed = 0;
  tl::Vector3 _direction{0, 0, 0};  // not normalised here

  void Set(float speed, tl::Vector3 direction);
  // Stops the walk; the direction stays, so a later speed walks on the same way.
  void Stop();
  // Glides to `position`. A target equal to the last one does nothing; a new one cancels
  // the pending turn back and the running glide.
  void Move(tl::Vector3 position);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Rotate(RotateSide side, float angle, float rotateDuration);
  void RotateToCenter();

  float _randomMovePower = 2000;      // level data, unused
  tl::Vector3 _rotateAngle{0, 0, 0};  // only y: degrees of turn per metre of sideways glide
  float _rotateDuration = 0;
  int id = 0;                         // level data, unused
  tl::Ref<tl::Rigidbody> _rigidbody;  // the figure's body, found on creation
  tl::TweenHandle moveTween;
  tl::TweenHandle rotateTween;
  float x = 0, y = 0;  // drawn before the first frame, unused
  bool reloaded = false;
  tl::Vector3 lastPosition{0, 0, 0};
};

TL_ENUM(UnitMovement::RotateSide)
