#pragma once
// SceneLoader: loads a scene by build index for a control wired in level data, even the
// active one. The load takes effect at the end of the frame.
#include "platform/core/Component.h"

class SceneLoader : public tl::Component {
  TL_COMPONENT(SceneLoader)

 public:
  void Load(int index);
};
