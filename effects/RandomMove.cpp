/*
 * Start() fills the list of points once, then Move() keeps itself going: each call picks a point,
 * starts a move and a turn, and books the next call for the moment the leg ends. The two tween
 * handles hold the current leg only, and OnDestroy() stops that leg and the booked call.
 */
#include "effects/RandomMove.h"

#include "combat/UnitAnimation.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

TL_DESCRIBE(RandomMove) {
  d.summary("wanders between random grid points around its start at 0.5 units a second");
  d.field("_count", &RandomMove::_count)
      .describe("number of random points to wander between, at least 1")
      .example("4");
  d.field("_range", &RandomMove::_range)
      .describe("grid steps the points lie from the start on each axis")
      .example("1");
  d.field("_multipler", &RandomMove::_multipler)
      .describe("size of one grid step", "m")
      .example("0.5");
  d.runtime("_randomPositions", &RandomMove::_randomPositions)
      .describe("the random points, made before the first frame");
  d.runtime("_nextAngle", &RandomMove::_nextAngle)
      .describe("heading of the current leg, in Euler angles", "degrees");
  d.invokable("Move", &RandomMove::Move);
}

void RandomMove::Start() {
  if (auto* animation = gameObject().getComponent<UnitAnimation>())
    animation->StartAnimation(kWanderAnimation);
  const tl::Vector3 start = transform().position();
  for (int i = 0; i < _count; ++i) {
    // The upper bound is exclusive, which the index pick in Move() relies on too, so offsets run
    // from 1 - _range to _range steps. With _range 2 and _multipler 0.5 they are -0.5, 0, 0.5 or
    // 1.
    const int a = tl::Random::range(-_range, _range);
    const int b = tl::Random::range(-_range, _range);
    _randomPositions.push_back({start.x + _multipler * static_cast<float>(a + 1), 0,
                                start.z + _multipler * static_cast<float>(b + 1)});
  }
  Move();
}

void RandomMove::Move() {
  if (_randomPositions.empty()) return;  // nowhere to go: the figure stands still for good
  const int size = static_cast<int>(_randomPositions.size());
  const tl::Vector3 point = _randomPositions[static_cast<std::size_t>(tl::Random::range(0, size))];
  const tl::Vector3 here = transform().position();
  const float d = tl::vec::distance(here, point);
  tl::Vector3 heading = tl::vec::normalized(point - here);
  // Flattened so that the figure only turns about the up axis and does not tilt towards a point at
  // another height.
  heading.y = 0;
  if (d <= 0 || heading == tl::vec::zero) {
    // Already there (or straight above or below it): keep the heading and pick again soon.
    Invoke("Move", kIdleRetry);
    return;
  }
  _nextAngle = tl::rot::eulerAngles(tl::rot::lookRotation(heading, tl::vec::up));
  // A leg of 3 units takes 6 s, and the turn fills its first 2 s.
  const float legTime = kSecondsPerUnit * d;
  move = tl::Tweens::move(transform(), point, legTime);
  move.setEase(tl::Ease::Linear);
  rotate = tl::Tweens::rotate(transform(), _nextAngle, legTime / 3, tl::RotateMode::Fast);
  rotate.setEase(tl::Ease::Linear);
  Invoke("Move", legTime);
}

void RandomMove::OnDestroy() {
  CancelInvoke();
  move.kill();
  rotate.kill();
}
