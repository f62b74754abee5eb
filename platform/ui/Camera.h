#pragma once
// Camera: the view the scene is drawn from, along its object's forward axis.
#include "platform/core/Component.h"

namespace tl {

class Camera : public Component {
  TL_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
};

}  // namespace tl
