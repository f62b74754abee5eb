/*
 * Starts a timer on the first frame and destroys the object when it runs out.
 */
#include "hazards/DestroyInTime.h"

#include "core/Tools.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

TL_DESCRIBE(DestroyInTime) {
  d.summary("destroys its object a set number of seconds after its first frame");
  d.field("_time", &DestroyInTime::_time)
      .describe("delay from the start to the object's destruction", "s")
      .example("2");
  d.operation("Set", &DestroyInTime::Set);
}

void DestroyInTime::Start() {
  // The callback holds a plain this pointer, so it may run only while this component still exists.
  Tools::Timer(*this, _time, [this] { tl::Destroy(gameObject()); });
}
