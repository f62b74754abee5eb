/*
 * Both operations end in the world's loadScene. ResetScene calls it directly because ChangeScene
 * returns early for the active index and would never reload.
 */
#include "core/SceneManagement.h"

#include "platform/core/Describe.h"

TL_DESCRIBE(SceneManagement) {
  d.summary("loads scenes by build index");
  d.operation("ChangeScene", &SceneManagement::ChangeScene);
  d.operation("ResetScene", &SceneManagement::ResetScene);
}

void SceneManagement::ChangeScene(int index) {
  if (index == world().activeSceneIndex()) return;
  world().loadScene(index);
}

void SceneManagement::ResetScene() {
  world().loadScene(world().activeSceneIndex());
}
