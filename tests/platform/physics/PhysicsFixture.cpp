/*
 * Places the empty TL_DESCRIBE block of ContactRecorder outside the shared fixture header.
 */
#include "tests/platform/physics/PhysicsFixture.h"

namespace tl::test {

TL_DESCRIBE(ContactRecorder) {}

}  // namespace tl::test
