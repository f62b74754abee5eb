#pragma once
// LevelManagement: every level is a level object in the one scene. On creation (every
// load of the scene) it starts the kept game state playing and shows the level object
// of GameManager::Level; NextLevel and ResetLevel move on by reloading the scene.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class LevelManagement : public tl::Component {
  TL_COMPONENT(LevelManagement)

 public:
  void Awake() override;
  void ResetLevel();
  // Never lets the level number pass the last level: past it, the last level replays.
  void NextLevel();

 private:
  std::vector<tl::Ref<tl::GameObject>> _levels;  // element i is level i + 1
};
