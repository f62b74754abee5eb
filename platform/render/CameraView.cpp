/*
 * Turns a camera pose into view and projection matrices and maps world points to pixels with them.
 * sceneCamera takes the pose from the first enabled Camera it is given, or from a fixed default,
 * and hands it to viewFrom. projectToPixels then relies on the viewProjection built there.
 */
#include "platform/render/CameraView.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/ui/Camera.h"

namespace tl::render {

CameraView viewFrom(Vector3 position, Quaternion rotation, float verticalFovDegrees, float aspect) {
  CameraView v;
  v.position = position;
  v.right = rot::rotate(rotation, vec::right);
  v.up = rot::rotate(rotation, vec::up);
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
  // The engine looks along +Z; OpenGL's eye space looks along -Z. Mirroring Z keeps +X on
  // the right of the screen.
  v.view = glm::scale(glm::mat4(1), {1, 1, -1}) * glm::inverse(cameraToWorld);
  // At 0 or 180 degrees the projection's tangent term degenerates, so the angle stays strictly
  // between them.
  const float fov = std::clamp(verticalFovDegrees, 1.0f, 179.0f);
  v.projection =
      glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1.0f, kNearPlane, kFarPlane);
  v.viewProjection = v.projection * v.view;
  return v;
}

CameraView sceneCamera(const World& world, float aspect) {
  for (Camera* camera : world.findObjectsOfType<Camera>()) {
    if (!camera->enabled()) continue;
    const Transform& t = camera->transform();
    CameraView v = viewFrom(t.position(), t.rotation(), camera->fieldOfView, aspect);
    v.fromScene = true;
    return v;
  }
  return viewFrom({0, 10, -12}, rot::euler({35, 0, 0}), 60, aspect);
}

std::optional<Vector2> projectToPixels(const CameraView& view, Vector3 world, int width,
                                       int height) {
  const glm::vec4 clip = view.viewProjection * glm::vec4(world, 1);
  // Here w is the distance ahead of the camera, so this also avoids dividing by zero or a
  // negative. A point outside the picture still gets coordinates, beyond its edges.
  if (clip.w <= kNearPlane * 0.5f) return std::nullopt;
  const float x = clip.x / clip.w, y = clip.y / clip.w;
  return Vector2{(x * 0.5f + 0.5f) * static_cast<float>(width),
                 (0.5f - y * 0.5f) * static_cast<float>(height)};
}

}  // namespace tl::render
