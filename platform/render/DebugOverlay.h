#pragma once
// The developer's overlay: every enabled collider as a wire shape (solid ones green,
// trigger volumes yellow), lines in world space. The presenter adds the components' own
// debug drawing (Gizmos) to it.
#include <vector>

#include "platform/render/SceneRenderer.h"

namespace tl {
class World;
}

namespace tl::render {

std::vector<DebugLine> colliderLines(const World& world);
// Appends a wire sphere or box (centre, radius or size, world axes) to `out`.
void addWireSphere(std::vector<DebugLine>& out, Vector3 centre, float radius, Color color);
void addWireBox(std::vector<DebugLine>& out, const glm::mat4& boxToWorld, Color color);

}  // namespace tl::render
