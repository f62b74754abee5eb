/*
 * Records debug shapes into a list that exists only while collect runs. The draw calls and the
 * colour share one static state, so components need no drawing context passed to them.
 */
#include "platform/ui/Gizmos.h"

#include "platform/core/World.h"

namespace tl {

namespace {
struct Drawing {
  std::vector<GizmoShape>* shapes = nullptr;  // set while collecting
  Color color = Color::white();
};
Drawing& drawing() {
  static Drawing d;
  return d;
}
void add(GizmoShape shape) {
  Drawing& d = drawing();
  // The colour calls have no such test, so they work outside a collection too.
  if (!d.shapes) return;  // drawn outside a collection: nobody looks
  // The colour is copied into the shape, so a later setColor leaves shapes already drawn as they
  // are.
  shape.color = d.color;
  d.shapes->push_back(shape);
}
}  // namespace

void Gizmos::setColor(Color color) {
  drawing().color = color;
}

Color Gizmos::color() {
  return drawing().color;
}

void Gizmos::DrawSphere(Vector3 center, float radius) {
  add({GizmoShape::Kind::Sphere, center, radius, {0, 0, 0}});
}

void Gizmos::DrawWireSphere(Vector3 center, float radius) {
  add({GizmoShape::Kind::WireSphere, center, radius, {0, 0, 0}});
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size) {
  add({GizmoShape::Kind::WireCube, center, 0, size});
}

std::vector<GizmoShape> Gizmos::collect(World& world) {
  std::vector<GizmoShape> shapes;
  Drawing& d = drawing();
  // The previous target is kept and put back at the end, so a collection started inside another
  // does not cut off the outer one.
  std::vector<GizmoShape>* outer = d.shapes;
  d.shapes = &shapes;
  for (GameObject* object : world.objects()) {
    if (!object->activeInHierarchy()) continue;
    for (const auto& component : object->components()) {
      auto* drawer = dynamic_cast<DrawsGizmos*>(component.get());
      if (!drawer || !component->enabled()) continue;
      // Without this reset a component would start in the colour the one before it left behind.
      d.color = Color::white();
      drawer->OnDrawGizmos();
    }
  }
  d.shapes = outer;
  d.color = Color::white();
  return shapes;
}

}  // namespace tl
