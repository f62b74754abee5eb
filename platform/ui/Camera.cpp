/*
 * Describes the camera component, whose one field here is its vertical viewing angle.
 */
#include "platform/ui/Camera.h"

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(Camera) {
  d.summary("the view the scene is drawn from");
  d.engine();
  d.field("fieldOfView", &Camera::fieldOfView).describe("vertical field of view", "degrees");
}

}  // namespace tl
