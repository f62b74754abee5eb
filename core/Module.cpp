// The types this module describes, for the loader, `troopline components` and the schema.
#include "core/Economics.h"
#include "core/GameManager.h"
#include "core/LevelManagement.h"
#include "core/SceneLoader.h"
#include "core/SceneManagement.h"
#include "platform/core/Describe.h"

void registerCoreModule(tl::TypeRegistry& types) {
  tl::registerTypes<Economics, GameManager, LevelManagement, SceneLoader, SceneManagement>(types);
}
