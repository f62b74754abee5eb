#pragma once
// The built-in mesh shapes as triangle lists with normals, in the sizes the level data
// assumes: a unit box, a sphere of diameter 1, a capsule and a cylinder 2 high and 1 wide
// along Y, and a 10 x 10 plane facing up. Also the outlines the debug overlay draws.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Renderer.h"

namespace tl::render {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
};

MeshData buildMesh(MeshShape shape);

// Line segments (pairs of points) of a unit wire box centred at the origin and of a unit
// wire sphere (three great circles of radius 1).
std::vector<Vector3> wireBoxLines();
std::vector<Vector3> wireSphereLines(int segments = 32);

}  // namespace tl::render
