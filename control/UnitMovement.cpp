/*
 * Moves a figure by two separate paths: FixedUpdate pushes the physics body along the stored
 * direction, while Move tweens the transform to a target. A glide consists of a move tween, a turn
 * tween and a delayed call that straightens the figure. The tweens are held in handles so that a
 * new glide or the walker's destruction can kill them.
 */
#include "control/UnitMovement.h"

#include "platform/core/Describe.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

TL_DEFINE_ENUM(UnitMovement::RotateSide, "RotateSide",
               {{0, "Center", "straight on"},
                {1, "Left", "turned to the left"},
                {2, "Right", "turned to the right"}})

TL_DESCRIBE(UnitMovement) {
  d.summary("walks a squad figure along a direction every physics step; glides it on request");
  d.field("_randomMovePower", &UnitMovement::_randomMovePower)
      .describe("kept for stored data; not read");
  d.field("_rotateAngle", &UnitMovement::_rotateAngle)
      .describe("turn towards a glide's side: Y is degrees per metre sideways", "degrees/m")
      .example("[0, 10, 0]");
  d.field("_rotateDuration", &UnitMovement::_rotateDuration)
      .describe("duration of the turn towards the side", "s")
      .example("0.3");
  d.field("id", &UnitMovement::id).describe("an identifier for level data; not read");
  d.runtime("_rigidbody", &UnitMovement::_rigidbody).describe("the figure's physics body");
  d.field("duration", &UnitMovement::duration)
      .describe("duration of a glide, and the delay of the turn back", "s");
  d.field("CurrentWalkSpeed", &UnitMovement::CurrentWalkSpeed)
      .describe("walking speed", "m/s")
      .example("2");
  d.field("_direction", &UnitMovement::_direction)
      .describe("walking direction, not normalised: a zero vector stands still")
      .example("[0, 0, 1]");
  d.runtime("x", &UnitMovement::x).describe("a random number drawn at start; not read");
  d.runtime("y", &UnitMovement::y).describe("a random number drawn at start; not read");
  d.runtime("reloaded", &UnitMovement::reloaded).describe("kept for stored data; not read");
  d.runtime("lastPosition", &UnitMovement::lastPosition).describe("target of the last glide", "m");
  d.runtimeValue<bool>("gliding", [](const UnitMovement& m) {
     return m.moveTween.isActive();
   }).describe("a glide is under way");
  d.operation("Set", &UnitMovement::Set);
  d.operation("Stop", &UnitMovement::Stop);
  d.operation("Move", &UnitMovement::Move);
  // The name must match the string Move passes to Invoke, which is how the delayed turn back finds
  // this method.
  d.invokable("RotateToCenter", &UnitMovement::RotateToCenter);
}

void UnitMovement::Awake() {
  _rigidbody = getComponent<tl::Rigidbody>();
}

void UnitMovement::Start() {
  // Both draws advance the shared random sequence, so dropping them would change the numbers that
  // later callers get.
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
  // The direction's length scales the step: [0, 0, 2] at speed 2 with a physics step of 0.02 s
  // moves the figure 0.08 m.
  body->MovePosition(transform().position() +
                     _direction * CurrentWalkSpeed * tl::Time::fixedDeltaTime());
}

void UnitMovement::Move(tl::Vector3 position) {
  // Compares with the last requested target, not with where the figure stands, so repeating a
  // target neither restarts the glide nor postpones the turn back.
  if (tl::vec::approxEqual(position, lastPosition)) return;
  // Without this the earlier glide's delayed RotateToCenter would fire during the new glide and
  // straighten the figure too soon.
  CancelInvoke();
  moveTween.kill();
  const float currentX = transform().position().x;
  // The signed distance gives a signed angle: at 10 degrees per metre, going from x = 1 to x =
  // -0.5 yields -15. The sign alone sets the side of the turn, as Rotate does not read its side
  // argument.
  const float angle = _rotateAngle.y * (position.x - currentX);
  if (position.x < currentX)
    Rotate(RotateSide::Left, angle, _rotateDuration);
  else if (position.x > currentX)
    Rotate(RotateSide::Right, angle, _rotateDuration);
  Invoke("RotateToCenter", duration);
  moveTween = tl::Tweens::move(transform(), position, duration);
  // Linear easing keeps the glide's speed constant, and the fixed update advances it on physics
  // steps, like the walk.
  moveTween.setEase(tl::Ease::Linear).setUpdate(tl::UpdateType::Fixed);
  lastPosition = position;
}

void UnitMovement::Rotate(RotateSide, float angle, float rotateDuration) {
  // The earlier turn is killed first, since two running tweens would both write the same rotation.
  rotateTween.kill();
  rotateTween =
      tl::Tweens::rotate(transform(), {0, angle, 0}, rotateDuration, tl::RotateMode::Fast);
}

void UnitMovement::RotateToCenter() {
  // Straightening takes a third of the turn's time: with _rotateDuration at 0.3 s it lasts 0.1 s.
  Rotate(RotateSide::Center, 0, _rotateDuration / 3);
}

void UnitMovement::OnDestroy() {
  // The tweens aim at the transform, which outlives a walker destroyed on its own.
  moveTween.kill();
  rotateTween.kill();
}
