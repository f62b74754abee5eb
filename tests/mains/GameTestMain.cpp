// The game's tests: every engine and game type registered, as the program has them.
#include <gtest/gtest.h>

#include "game/Modules.h"
#include "platform/data/Module.h"

int main(int argc, char** argv) {
  tl::registerPlatformModules(tl::TypeRegistry::instance());
  registerGameModules(tl::TypeRegistry::instance());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
