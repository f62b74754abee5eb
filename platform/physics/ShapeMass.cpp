/*
 * Splits a body's mass among its shapes by volume and finds the volume-weighted centre of the
 * whole. Overlapping shapes are not merged, so shared space counts once per shape.
 */
#include "platform/physics/internal/ShapeMass.h"

#include <algorithm>

namespace tl {

float shapeVolume(const ShapeGeometry& g) {
  switch (g.type) {
    case ShapeType::Box:
      return 8.0f * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
    case ShapeType::Sphere:
      return 4.0f / 3.0f * mathf::pi * g.radius * g.radius * g.radius;
    case ShapeType::Capsule: {
      // The height includes both round ends: radius 0.5 and height 2 leave a cylinder of 1, and a
      // height under the diameter counts as a sphere.
      float cylinder = std::max(0.0f, g.height - 2.0f * g.radius);
      return mathf::pi * g.radius * g.radius * cylinder +
             4.0f / 3.0f * mathf::pi * g.radius * g.radius * g.radius;
    }
  }
  return 0;
}

Vector3 shapeMiddle(const ShapeGeometry& geometry, const Pose& pose) {
  return pose.position + pose.rotation * geometry.center;
}

std::vector<float> massShares(std::span<const ShapeInBody> shapes) {
  std::vector<float> shares;
  shares.reserve(shapes.size());
  float total = 0;
  for (const ShapeInBody& s : shapes) {
    shares.push_back(shapeVolume(*s.geometry));
    total += shares.back();
  }
  // Volumes 8 and 24 give 0.25 and 0.75; a zero total gives equal shares instead of a division by
  // zero.
  for (float& share : shares) share = total > 0 ? share / total : 1.0f / float(shapes.size());
  return shares;
}

Vector3 centerOfVolume(std::span<const ShapeInBody> shapes) {
  if (shapes.empty()) return vec::zero;
  if (shapes.size() == 1) return shapeMiddle(*shapes[0].geometry, shapes[0].pose);
  std::vector<float> shares = massShares(shapes);
  Vector3 sum{0, 0, 0};
  for (size_t i = 0; i < shapes.size(); ++i)
    sum += shares[i] * shapeMiddle(*shapes[i].geometry, shapes[i].pose);
  return sum;
}

}  // namespace tl
