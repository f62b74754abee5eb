/*
 * Builds world-space line lists for wire shapes. Unit outlines from the mesh code are placed by a
 * matrix and appended to a caller's vector, so several shapes gather in one list. colliderLines
 * walks the enabled colliders, picks the outline by dynamic type and applies the object's scale to
 * the collider's own dimensions; a collider of another type adds nothing.
 */
#include "platform/render/DebugOverlay.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Meshes.h"

namespace tl::render {

namespace {

constexpr Color kSolid{0.1f, 1, 0.2f, 1};
constexpr Color kTrigger{1, 0.9f, 0.1f, 1};

// Reads `unit` as consecutive point pairs, one segment each; an odd point at the end would be
// dropped.
void addTransformed(std::vector<DebugLine>& out, const std::vector<Vector3>& unit,
                    const glm::mat4& m, Color color) {
  for (std::size_t i = 0; i + 1 < unit.size(); i += 2)
    out.push_back(
        {Vector3(m * glm::vec4(unit[i], 1)), Vector3(m * glm::vec4(unit[i + 1], 1)), color});
}

float maxAbs(Vector3 v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

}  // namespace

void addWireSphere(std::vector<DebugLine>& out, Vector3 centre, float radius, Color color) {
  // Built on the first call and reused, since only the matrix differs between spheres.
  static const std::vector<Vector3> unit = wireSphereLines();
  addTransformed(out, unit, glm::scale(glm::translate(glm::mat4(1), centre), Vector3(radius)),
                 color);
}

void addWireBox(std::vector<DebugLine>& out, const glm::mat4& boxToWorld, Color color) {
  static const std::vector<Vector3> unit = wireBoxLines();
  addTransformed(out, unit, boxToWorld, color);
}

std::vector<DebugLine> colliderLines(const World& world) {
  static const std::vector<Vector3> sphere = wireSphereLines();
  std::vector<DebugLine> out;
  for (Collider* c : world.findObjectsOfType<Collider>()) {
    if (!c->enabled()) continue;
    const Transform& t = c->transform();
    const Color color = c->isTrigger() ? kTrigger : kSolid;
    const Vector3 scale = t.lossyScale();
    // Holds the centre and rotation but no scale, because each shape below applies scale in its
    // own way.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1), c->worldCenter()) * glm::mat4_cast(t.rotation());
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      addWireBox(out, glm::scale(pose, box->size() * scale), color);
    } else if (auto* ball = dynamic_cast<SphereCollider*>(c)) {
      // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at scale
      // (1, -3, 2) is drawn with radius 1.5.
      addTransformed(out, sphere, glm::scale(pose, Vector3(ball->radius() * maxAbs(scale))), color);
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
      // Two end spheres joined by four lines along the axis.
      const int axis = std::clamp(capsule->direction(), 0, 2);
      // The radius follows the larger scale across the axis and the length the scale along it.
      // With direction 1, radius 0.5, height 2 and scale (2, 3, 1), r is 1 and half is 2 * 3 / 2 -
      // 1 = 2, so the ends reach 3 from the centre. A height too short for its radius gives half =
      // 0, a plain sphere.
      Vector3 others = scale;
      others[axis] = 0;
      const float r = capsule->radius() * maxAbs(others);
      const float half = std::max(capsule->height() * std::abs(scale[axis]) / 2 - r, 0.0f);
      Vector3 along{0, 0, 0};
      along[axis] = half;
      for (float side : {-1.0f, 1.0f})
        addTransformed(out, sphere, glm::scale(glm::translate(pose, along * side), Vector3(r)),
                       color);
      // The two axes across the capsule's own, each used on both sides, give the four joining
      // lines.
      for (int k = 1; k <= 2; ++k) {
        Vector3 offset{0, 0, 0};
        offset[(axis + k) % 3] = r;
        for (float sign : {-1.0f, 1.0f})
          out.push_back({Vector3(pose * glm::vec4(offset * sign - along, 1)),
                         Vector3(pose * glm::vec4(offset * sign + along, 1)), color});
      }
    }
  }
  return out;
}

}  // namespace tl::render
