/*
 * Hands the index straight to the world, without SceneManagement::ChangeScene's test for the
 * active scene.
 */
#include "core/SceneLoader.h"

#include "platform/core/Describe.h"
#include "platform/core/World.h"

TL_DESCRIBE(SceneLoader) {
  d.summary("loads a scene by build index");
  d.operation("Load", &SceneLoader::Load);
}

void SceneLoader::Load(int index) {
  world().loadScene(index);
}
