// The loader's tests: the engine's types and the small test types the fixtures describe.
#include <gtest/gtest.h>

#include "platform/data/Module.h"
#include "tests/platform/data/DataFixture.h"

int main(int argc, char** argv) {
  tl::TypeRegistry& types = tl::TypeRegistry::instance();
  tl::registerPlatformModules(types);
  tl::test::registerDataTestTypes(types);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
