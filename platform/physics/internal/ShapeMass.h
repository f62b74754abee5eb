#pragma once
// Mass properties of a compound of shapes: where its centre of mass lies and how the
// mass spreads over the parts.
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace tl {

// Volume of a shape in cubic metres (a capsule below 2 * radius long is a sphere).
float shapeVolume(const ShapeGeometry& geometry);

// The middle of a shape in the frame its pose is given in.
Vector3 shapeMiddle(const ShapeGeometry& geometry, const Pose& pose);

struct ShapeInBody {
  const ShapeGeometry* geometry;
  Pose pose;  // relative to the body
};

// Volume-weighted mean of the shapes' middles; equal weights when every shape is flat;
// the origin when there are none.
Vector3 centerOfVolume(std::span<const ShapeInBody> shapes);

// Each shape's share of the body's mass, by volume (equal shares when all are flat).
std::vector<float> massShares(std::span<const ShapeInBody> shapes);

}  // namespace tl
