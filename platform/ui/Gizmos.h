#pragma once
// Gizmos: the debug drawing of the editor, kept as data. Components that draw implement
// DrawsGizmos; Gizmos::collect asks each active, enabled one of them to draw and returns
// the shapes in the order drawn, with the colour set at the time. Nothing in a run without
// a person draws; a window or a test collects when it wants to show the drawing.
#include <vector>

#include "platform/math/Math.h"

namespace tl {

class World;

struct GizmoShape {
  enum class Kind { Sphere, WireSphere, WireCube };
  Kind kind = Kind::Sphere;
  Vector3 center{0, 0, 0};
  float radius = 0;       // spheres
  Vector3 size{0, 0, 0};  // cubes
  Color color = Color::white();
  bool operator==(const GizmoShape&) const = default;
};

// Implemented by components that have a debug drawing.
class DrawsGizmos {
 public:
  virtual ~DrawsGizmos() = default;
  virtual void OnDrawGizmos() = 0;
};

class Gizmos {
 public:
  // The colour of the shapes drawn from now on; white when each component starts drawing.
  static void setColor(Color color);
  static Color color();
  static void DrawSphere(Vector3 center, float radius);
  static void DrawWireSphere(Vector3 center, float radius);
  static void DrawWireCube(Vector3 center, Vector3 size);

  // Lets every active, enabled component of the world that draws do so, in creation
  // order, and returns what it drew.
  static std::vector<GizmoShape> collect(World& world);
};

}  // namespace tl
