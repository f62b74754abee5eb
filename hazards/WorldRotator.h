#pragma once
// WorldRotator: sits on the object that holds the world and turns it about a point. For a
// turn the world hangs under the point while the point turns about its own up axis; when
// the turn's time is over the world is let go at the scene's root in its new pose.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

class WorldRotator : public tl::Component {
  TL_COMPONENT(WorldRotator)
 public:
  // Level data.
  tl::Ref<tl::Transform> _testPoint;
  float _duration = 0;  // seconds, for every turn

  // Every turn schedules its own release after `_duration`, which ends whatever turn the
  // world is then hanging in. An absent point, or one that is the world itself or lies
  // inside it, turns nothing.
  void AddRotate(float angle, tl::Ref<tl::Transform> point);
  // Detaches the world from its parent, keeping its world pose.
  void ToDefaultParent();
  void TestRotate(float angle);

 private:
  struct Turn {
    tl::Ref<tl::Transform> point;
    tl::TweenHandle tween;
    double end = 0;  // game time at which its release is due
  };
  std::vector<Turn> _turns;  // started and not yet released
};
