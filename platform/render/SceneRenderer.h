#pragma once
// Draws the scene's renderers with a simple lit shader, and coloured lines for the debug
// overlay. Needs a current OpenGL 3.3 core context for its whole life.
//
// Instanced (the default), every shape is one draw call whatever the number of objects and
// materials: the object's matrix and colour travel as per-instance attributes. Without
// instancing each object is its own draw call, which the drawing benchmark compares.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/math/Math.h"
#include "platform/render/CameraView.h"
#include "platform/ui/Renderer.h"

namespace tl {
class World;
}

namespace tl::render {

struct DrawItem {
  MeshShape shape = MeshShape::Box;
  glm::mat4 model{1};
  Color color = Color::white();
  bool unlit = false;
};

struct DebugLine {
  Vector3 from, to;
  Color color;
};

// Every enabled MeshRenderer and SkinnedMeshRenderer on an active object, in creation
// order, with its object's world transform and its material's colour.
std::vector<DrawItem> collectDrawItems(const World& world);
glm::mat4 worldMatrix(Vector3 position, Quaternion rotation, Vector3 scale);

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the bound framebuffer's viewport to the sky colour and its depth.
  void clear(int width, int height);
  void draw(std::span<const DrawItem> items, const CameraView& view, bool instanced = true);
  // Drawn over the scene, not hidden by it.
  void drawLines(std::span<const DebugLine> lines, const CameraView& view);
  int drawCalls() const { return drawCalls_; }  // of the last draw()

 private:
  struct Mesh {
    std::uint32_t vao = 0, vertexBuffer = 0, indexBuffer = 0, instanceBuffer = 0;
    int indexCount = 0;
    std::size_t instanceCapacity = 0;
  };
  struct Instance {
    glm::mat4 model;
    Color color;
    float unlit;
  };

  void upload(Mesh& mesh, std::span<const Instance> instances);

  std::array<Mesh, 5> meshes_{};
  std::uint32_t meshProgram_ = 0, lineProgram_ = 0;
  int meshViewProjection_ = -1, lineViewProjection_ = -1;
  std::uint32_t lineVao_ = 0, lineBuffer_ = 0;
  std::vector<Instance> scratch_;
  int drawCalls_ = 0;
};

}  // namespace tl::render
