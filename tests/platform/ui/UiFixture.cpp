/*
 * Registers the probe's two operations under the names that bindings use.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace tl::test {
TL_DESCRIBE(Probe) {
  d.operation("Take", &Probe::Take);
  d.operation("Ping", &Probe::Ping);
}
}  // namespace tl::test
