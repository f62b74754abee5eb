#pragma once
// Where the scene is seen from: the first enabled Camera on an active object, looking along
// its object's +Z with +Y up and +X to the right of the screen.
#include <optional>

#include <glm/mat4x4.hpp>

#include "platform/math/Math.h"

namespace tl {
class World;
}

namespace tl::render {

struct CameraView {
  glm::mat4 view{1};
  glm::mat4 projection{1};
  glm::mat4 viewProjection{1};
  Vector3 position{0, 0, 0};
  Vector3 right{1, 0, 0}, up{0, 1, 0};
  bool fromScene = false;  // false: the scene has no camera and a default view stands in
};

inline constexpr float kNearPlane = 0.3f;
inline constexpr float kFarPlane = 1000.0f;

CameraView viewFrom(Vector3 position, Quaternion rotation, float verticalFovDegrees, float aspect);
// The scene's camera, or a view from above and behind the origin when it has none.
CameraView sceneCamera(const World& world, float aspect);

// The pixel (origin at the top left) a world point lands on, or nothing when it lies
// behind the camera.
std::optional<Vector2> projectToPixels(const CameraView& view, Vector3 world, int width,
                                       int height);

}  // namespace tl::render
