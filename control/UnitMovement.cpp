#include "control/UnitMovement.h"

#include "platform/core/Describe.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

TL_DEFINE_ENUM(UnitMovement::RotateSide, "RotateSide", {{0, "Center"}, {1, "Left"}, {2, "Right"}})

TL_DESCRIBE(UnitMovement) {
  d.summary("walks a squad figure along a direction every physics step; glides it on request");
  d.field("_randomMovePower", &UnitMovement::_randomMovePower);
  d.field("_rotateAngle", &UnitMovement::_rotateAngle);
  d.field("_rotateDuration", &UnitMovement::_rotateDuration);
  d.field("id", &UnitMovement::id);
  d.runtime("_rigidbody", &UnitMovement::_rigidbody);
  d.field("duration", &UnitMovement::duration);
  d.field("CurrentWalkSpeed", &UnitMovement::CurrentWalkSpeed);
  d.field("_direction", &UnitMovement::_direction);
  d.runtime("x", &UnitMovement::x);
  d.runtime("y", &UnitMovement::y);
  d.runtime("reloaded", &UnitMovement::reloaded);
  d.runtime("lastPosition", &UnitMovement::lastPosition);
  d.runtimeValue<bool>("gliding", [](const UnitMovement& m) { return m.moveTween.isActive(); });
  d.operation("Set", &UnitMovement::Set);
  d.operation("Stop", &UnitMovement::Stop);
  d.operation("Move", &UnitMovement::Move);
  d.invokable("RotateToCenter", &UnitMovement::RotateToCenter);
}

void UnitMovement::Awake() {
  _rigidbody = getComponent<tl::Rigidbody>();
}

void UnitMovement::Start() {
  x = static_cast<float>(tl::Random::range(-100, 100));
  y = static_cast<float>(tl::Random::range(-100, 100));
}

void UnitMovement::Set(float speed, tl::Vector3 direction) {
  CurrentWalkSpeed = speed;
  _direction = direction;
}

void UnitMovement::Stop() {
  CurrentWalkSpeed = 0;
}

void UnitMovement::FixedUpdate() {
  if (tl::vec::approxEqual(_direction, tl::vec::zero)) return;
  // The walk goes through the body; a figure without one (or whose body was taken away)
  // stands, as it would without a walker.
  tl::Rigidbody* body = _rigidbody.get();
  if (!body) return;
  body->MovePosition(transform().position() +
                     _direction * CurrentWalkSpeed * tl::Time::fixedDeltaTime());
}

void UnitMovement::Move(tl::Vector3 position) {
  if (tl::vec::approxEqual(position, lastPosition)) return;
  CancelInvoke();
  moveTween.kill();
  const float currentX = transform().position().x;
  const float angle = _rotateAngle.y * (position.x - currentX);
  if (position.x < currentX)
    Rotate(RotateSide::Left, angle, _rotateDuration);
  else if (position.x > currentX)
    Rotate(RotateSide::Right, angle, _rotateDuration);
  Invoke("RotateToCenter", duration);
  moveTween = tl::Tweens::move(transform(), position, duration);
  moveTween.setEase(tl::Ease::Linear).setUpdate(tl::UpdateType::Fixed);
  lastPosition = position;
}

void UnitMovement::Rotate(RotateSide, float angle, float rotateDuration) {
  rotateTween.kill();
  rotateTween =
      tl::Tweens::rotate(transform(), {0, angle, 0}, rotateDuration, tl::RotateMode::Fast);
}

void UnitMovement::RotateToCenter() {
  Rotate(RotateSide::Center, 0, _rotateDuration / 3);
}

void UnitMovement::OnDestroy() {
  // The tweens aim at the transform, which outlives a walker destroyed on its own.
  moveTween.kill();
  rotateTween.kill();
}
