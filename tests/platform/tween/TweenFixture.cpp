/*
 * Gives the TweenHook component the description its registration macro asks for.
 */
#include "tests/platform/tween/TweenFixture.h"

#include "platform/core/Describe.h"

namespace tl::test {
TL_DESCRIBE(TweenHook) {
  d.summary("test hook: builds tweens from inside a frame");
}
}  // namespace tl::test
