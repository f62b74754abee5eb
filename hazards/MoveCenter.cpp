/*
 * Moves the object one smooth-damp step per frame until the time given to Configure is used up.
 */
#include "hazards/MoveCenter.h"

#include <limits>

#include "platform/core/Describe.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

TL_DESCRIBE(MoveCenter) {
  d.summary("slides its object towards a point with a smooth damp for a set time");
  d.runtime("to", &MoveCenter::to).describe("the world position slid to", "m");
  d.runtime("time", &MoveCenter::time).describe("time left to slide", "s");
  d.runtime("reff", &MoveCenter::reff)
      .describe("smoothing velocity carried from frame to frame", "m/s");
  d.operation("Configure", &MoveCenter::Configure);
}

void MoveCenter::Configure(tl::Vector3 _to, float _time) {
  // The velocity in reff is left alone, so a new target given in mid-slide bends the motion
  // instead of restarting it from rest.
  to = _to;
  time = _time;
}

void MoveCenter::Update() {
  // Written as a negation so that a NaN time also counts as finished.
  if (!(time > 0)) return;
  const float dt = tl::Time::deltaTime();
  time -= dt;
  transform().setPosition(tl::vec::smoothDamp(transform().position(), to, reff, kSmoothTime,
                                              std::numeric_limits<float>::infinity(), dt));
}
