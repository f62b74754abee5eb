#pragma once
// SceneManagement: scene switching by build index, kept across scene loads. Loads take
// effect at the end of the frame.
#include "core/Singleton.h"

class SceneManagement : public Singleton<SceneManagement> {
  TL_COMPONENT(SceneManagement)

 public:
  // Loads scene `index`, unless it is the active scene already.
  void ChangeScene(int index);
  // Loads the active scene again.
  void ResetScene();
};
