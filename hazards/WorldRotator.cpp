#include "hazards/WorldRotator.h"

#include <algorithm>

#include "core/Log.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

TL_DESCRIBE(WorldRotator) {
  d.summary("turns its object (the world) about a point's up axis for _duration seconds");
  d.field("_testPoint", &WorldRotator::_testPoint)
      .describe("the point the test operation turns about");
  d.field("_duration", &WorldRotator::_duration)
      .describe("duration of every turn", "s")
      .example("0.6");
  d.operation("AddRotate", &WorldRotator::AddRotate);
  d.operation("ToDefaultParent", &WorldRotator::ToDefaultParent);
  d.operation("TestRotate", &WorldRotator::TestRotate);
  d.invokable("ToDefaultParent", &WorldRotator::ToDefaultParent);
}

void WorldRotator::AddRotate(float angle, tl::Ref<tl::Transform> point) {
  tl::Transform* pivot = point.get();
  if (!pivot) return;
  // The engine refuses a point inside the world (with an error line); then nothing turns.
  if (!transform().setParent(pivot)) return;
  tl::TweenHandle tween =
      tl::Tweens::rotate(*pivot, {0, angle, 0}, _duration, tl::RotateMode::LocalAxisAdd);
  _turns.push_back({point, tween, world().time() + std::max(0.0f, _duration)});
  Invoke("ToDefaultParent", _duration);
}

void WorldRotator::ToDefaultParent() {
  // A tween is first advanced in the frame after it was built, so when the release of the
  // turn the world hangs in comes due, that turn may still lack its last frame. It is
  // finished first: the world is let go fully turned, not a hair short. A release that
  // comes early (another turn's, or a call from level data) lets go mid-turn.
  const double now = world().time();
  tl::Transform* parent = transform().parent();
  for (Turn& turn : _turns)
    if (parent && turn.point.get() == parent && turn.end <= now) turn.tween.complete();
  std::erase_if(_turns, [now](const Turn& t) { return t.end <= now || !t.point; });
  transform().setParent(nullptr);
}

void WorldRotator::TestRotate(float angle) {
  Log::Event(this, true);
  AddRotate(angle, _testPoint);
}
