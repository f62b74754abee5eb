#include "hazards/MoveCenter.h"

#include <limits>

#include "platform/core/Describe.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

TL_DESCRIBE(MoveCenter) {
  d.summary("slides its object towards a point with a smooth damp for a set time");
  d.runtime("to", &MoveCenter::to);
  d.runtime("time", &MoveCenter::time);
  d.runtime("reff", &MoveCenter::reff);
  d.operation("Configure", &MoveCenter::Configure);
}

void MoveCenter::Configure(tl::Vector3 _to, float _time) {
  to = _to;
  time = _time;
}

void MoveCenter::Update() {
  if (!(time > 0)) return;
  const float dt = tl::Time::deltaTime();
  time -= dt;
  transform().setPosition(tl::vec::smoothDamp(transform().position(), to, reff, kSmoothTime,
                                              std::numeric_limits<float>::infinity(), dt));
}
