/*
 * Turns world objects into draw items and draws them with OpenGL, along with coloured lines. The
 * constructor links two shader programs and builds one vertex array per mesh shape; draw() then
 * groups the items by shape and feeds their matrix, colour and unlit flag either from an instance
 * buffer or as constant attributes. The attribute numbers in the shaders, the constructor and
 * draw() must agree. clear() sets the viewport that draw() and drawLines() use, so it comes first
 * in each picture.
 */
#include "platform/render/SceneRenderer.h"

#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/World.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Meshes.h"
#include "platform/render/internal/Gl.h"
#include "platform/ui/Material.h"

namespace tl::render {

namespace {

// Attributes 0-1 are the mesh's; 2-5 the instance's matrix columns, 6 its colour, 7 whether
// it is unlit. Drawn one object at a time, 2-7 are constant attributes instead.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iUnlit;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out float vUnlit;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 m = mat3(model);
  // The inverse transpose of rotation * scale, without inverting a matrix per vertex.
  vec3 scale2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vNormal = m * (aNormal / scale2);
  vColor = iColor;
  vUnlit = iUnlit;
  gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

// Lit colours range from half brightness, on faces turned away from the light, to full brightness
// facing it; unlit ones keep their colour. The normal is normalized here because interpolation
// across a triangle changes its length. Alpha is passed on unchanged.
const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in float vUnlit;
out vec4 fragColor;
const vec3 kLight = normalize(vec3(0.35, 1.0, -0.55));
void main() {
  float diffuse = max(dot(normalize(vNormal), kLight), 0.0);
  float light = mix(0.5 + 0.5 * diffuse, 1.0, vUnlit);
  fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

// Line ends are already in world space, so there is no model matrix.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Locations 2 to 7, which draw() switches on or off as a group.
constexpr GLuint kInstanceFirstAttribute = 2;
constexpr GLuint kInstanceAttributes = 6;

// With a buffer bound, OpenGL reads the pointer argument of glVertexAttribPointer as a byte offset
// into it.
const void* offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// Scales first, then rotates, then moves. The mesh shader's normal calculation relies on the upper
// 3x3 part being rotation times scale, so a matrix with shear would light wrongly.
glm::mat4 worldMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
  return glm::scale(glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation), scale);
}

std::vector<DrawItem> collectDrawItems(const World& world) {
  std::vector<DrawItem> items;
  for (Renderer* r : world.findObjectsOfType<Renderer>()) {
    if (!r->enabled()) continue;
    const Transform& t = r->transform();
    DrawItem item;
    item.shape = r->mesh();
    item.model = worldMatrix(t.position(), t.rotation(), t.lossyScale());
    // An object without a material keeps the DrawItem defaults, white and lit.
    if (const Material* m = r->sharedMaterial()) {
      item.color = m->color();
      item.unlit = m->shader().name() == "Unlit/Color";
    }
    items.push_back(item);
  }
  return items;
}

SceneRenderer::SceneRenderer() {
  meshProgram_ = linkProgram(kMeshVertex, kMeshFragment);
  lineProgram_ = linkProgram(kLineVertex, kLineFragment);
  meshViewProjection_ = glGetUniformLocation(meshProgram_, "uViewProjection");
  lineViewProjection_ = glGetUniformLocation(lineProgram_, "uViewProjection");

  // The index doubles as the MeshShape value, here and in draw(). A shape whose value lies beyond
  // the array would get no mesh and never be drawn, so a new shape needs the array enlarged.
  for (int s = 0; s < static_cast<int>(meshes_.size()); ++s) {
    const MeshData data = buildMesh(static_cast<MeshShape>(s));
    Mesh& mesh = meshes_[static_cast<std::size_t>(s)];
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The attribute keeps the buffer bound at this moment, so binding the instance buffer further
    // down does not disturb attributes 0 and 1.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          offset(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &mesh.indexBuffer);
    // The vertex array records this binding, so it must be made while mesh.vao is bound; draw()
    // then needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<int>(data.indices.size());

    glGenBuffers(1, &mesh.instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
    // A mat4 takes four attribute locations, one per column of 16 bytes; column 2 is location 4
    // and starts 32 bytes into the matrix. The buffer has no storage yet, as upload() allocates it
    // on first use.
    for (GLuint c = 0; c < 4; ++c) {
      glVertexAttribPointer(kInstanceFirstAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            offset(offsetof(Instance, model) + c * sizeof(glm::vec4)));
      // A divisor of 1 advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(kInstanceFirstAttribute + c, 1);
    }
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, color)));
    glVertexAttribDivisor(6, 1);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, unlit)));
    glVertexAttribDivisor(7, 1);
  }

  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), offset(0));
  glEnableVertexAttribArray(1);
  // A line vertex is seven floats, 28 bytes: the position, then the colour from byte 12.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), offset(3 * sizeof(float)));
  glBindVertexArray(0);
}

// The deletes need the context current, so the renderer must be destroyed before its context.
SceneRenderer::~SceneRenderer() {
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
    glDeleteBuffers(1, &m.instanceBuffer);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &lineBuffer_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(lineProgram_);
}

void SceneRenderer::clear(int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(0.56f, 0.74f, 0.92f, 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Storage grows to twice the need and never shrinks: 10 instances on a new mesh reserve room for
// 20, 15 then fit, and 21 enlarge it to 42. The vertex array refers to the buffer by name, so new
// storage needs no new attribute setup.
void SceneRenderer::upload(Mesh& mesh, std::span<const Instance> instances) {
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
  const auto bytes = static_cast<GLsizeiptr>(instances.size_bytes());
  if (instances.size() > mesh.instanceCapacity) {
    mesh.instanceCapacity = instances.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.instanceCapacity * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
  }
  // Replaces the start of the buffer; older data beyond `bytes` stays but is not drawn, as draw()
  // passes the instance count.
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

// Goes through the items once per shape, keeping their order within a shape. With 30 boxes and 20
// spheres, drawCalls_ ends at 2 when instanced and at 50 when not.
void SceneRenderer::draw(std::span<const DrawItem> items, const CameraView& view, bool instanced) {
  drawCalls_ = 0;
  // Set on every call because drawLines() leaves the depth test off.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Mirroring the view turns the winding around; both faces are drawn so that scaled and
  // mirrored objects never vanish.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(meshViewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));

  for (std::size_t s = 0; s < meshes_.size(); ++s) {
    Mesh& mesh = meshes_[s];
    // clear() keeps the vector's memory, so later shapes and pictures can reuse it.
    scratch_.clear();
    for (const DrawItem& item : items)
      if (static_cast<std::size_t>(item.shape) == s)
        scratch_.push_back({item.model, item.color, item.unlit ? 1.0f : 0.0f});
    if (scratch_.empty()) continue;
    glBindVertexArray(mesh.vao);
    if (instanced) {
      upload(mesh, scratch_);
      // Which arrays are enabled is stored in the vertex array and outlasts the call, so both
      // branches set it; otherwise a change of mode would inherit the other mode's state.
      for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glEnableVertexAttribArray(kInstanceFirstAttribute + a);
      glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(scratch_.size()));
      ++drawCalls_;
    } else {
      // With its array disabled, an attribute takes the constant value set by glVertexAttrib, the
      // same for all vertices of the draw call.
      for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glDisableVertexAttribArray(kInstanceFirstAttribute + a);
      for (const Instance& inst : scratch_) {
        for (GLuint c = 0; c < 4; ++c)
          glVertexAttrib4fv(kInstanceFirstAttribute + c,
                            glm::value_ptr(inst.model[static_cast<int>(c)]));
        glVertexAttrib4f(6, inst.color.r, inst.color.g, inst.color.b, inst.color.a);
        glVertexAttrib1f(7, inst.unlit);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
      }
    }
  }
  glBindVertexArray(0);
}

// Expands each line into two vertices with the line's colour repeated: 100 lines become 200
// vertices and 1400 floats.
void SceneRenderer::drawLines(std::span<const DebugLine> lines, const CameraView& view) {
  if (lines.empty()) return;
  std::vector<float> data;
  data.reserve(lines.size() * 14);
  for (const DebugLine& l : lines)
    for (Vector3 p : {l.from, l.to})
      data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
  // Without the depth test, objects in front cannot hide the lines.
  glDisable(GL_DEPTH_TEST);
  glUseProgram(lineProgram_);
  glUniformMatrix4fv(lineViewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  // Allocates storage anew on each call, so there is no capacity to track as in upload().
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STREAM_DRAW);
  // The count is in vertices, two for each line.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
  glBindVertexArray(0);
}

}  // namespace tl::render
