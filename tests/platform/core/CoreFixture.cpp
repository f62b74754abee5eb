/*
 * Describes the fixture's components, making one method callable by name.
 */
#include "CoreFixture.h"

namespace tl::test {
TL_DESCRIBE(Recorder) {
  d.field("tag", &Recorder::tag);
  d.invokable("Ping", &Recorder::Ping);
}
TL_DESCRIBE(Inert) {}
}  // namespace tl::test
