// The level seen from above for the report's map: every visible shape as the polygon it
// covers on the ground, and every text in the world (gate bonuses, enemy counts) where it
// stands. Taken once a section has run its first frame, when every object has started.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/RunReport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Text.h"

namespace tl {

namespace {

// The corners of a box and a ring of points at the top and bottom of a round shape, in the
// mesh's own units (see the built-in meshes: a unit box, round shapes 1 wide).
std::vector<Vector3> meshPoints(MeshShape shape) {
  std::vector<Vector3> points;
  auto box = [&](float hx, float hy, float hz) {
    for (float x : {-hx, hx})
      for (float y : {-hy, hy})
        for (float z : {-hz, hz}) points.push_back({x, y, z});
  };
  auto round = [&](float halfHeight) {
    for (int i = 0; i < 16; ++i) {
      const float a = static_cast<float>(i) * 3.14159265f / 8;
      for (float y : {-halfHeight, halfHeight})
        points.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
    }
  };
  switch (shape) {
    case MeshShape::Box:
      box(0.5f, 0.5f, 0.5f);
      break;
    case MeshShape::Plane:
      box(5, 0, 5);
      break;
    case MeshShape::Sphere:
      round(0.5f);
      break;
    case MeshShape::Capsule:
    case MeshShape::Cylinder:
      round(1);
      break;
  }
  return points;
}

double cross(const ReportPoint& o, const ReportPoint& a, const ReportPoint& b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.z) - o.z) -
         (static_cast<double>(a.z) - o.z) * (static_cast<double>(b.x) - o.x);
}

// The convex hull of the points, counter-clockwise (monotone chain).
std::vector<ReportPoint> hull(std::vector<ReportPoint> p) {
  std::sort(p.begin(), p.end(), [](const ReportPoint& a, const ReportPoint& b) {
    return a.x < b.x || (a.x == b.x && a.z < b.z);
  });
  if (p.size() < 3) return p;
  std::vector<ReportPoint> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

// The local points placed in the world by the object's pose and lossy scale.
ReportShape footprint(const Transform& t, const std::vector<Vector3>& local, Vector3 offset) {
  const Vector3 at = t.position(), scale = t.lossyScale();
  const Quaternion rotation = t.rotation();
  ReportShape shape;
  std::vector<ReportPoint> projected;
  double top = -1e30;
  for (const Vector3& p : local) {
    const Vector3 scaled{(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y,
                         (p.z + offset.z) * scale.z};
    const Vector3 w = rot::rotate(rotation, scaled);
    projected.push_back(ReportPoint{0, at.x + w.x, at.z + w.z});
    top = std::max(top, static_cast<double>(at.y + w.y));
  }
  shape.outline = hull(std::move(projected));
  shape.top = top;
  return shape;
}

std::string hexColor(const Color& c) {
  auto channel = [](float v) {
    return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f) * 255));
  };
  return fmt::format("#{:02x}{:02x}{:02x}", channel(c.r), channel(c.g), channel(c.b));
}

bool finite(const ReportShape& s) {
  for (const ReportPoint& p : s.outline)
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return false;
  return !s.outline.empty() && std::isfinite(s.top);
}

}  // namespace

void RunReport::takeLayout(World& world) {
  ReportSection& section = current();
  section.layoutTaken = true;
  std::vector<ReportShape> shapes;
  for (GameObject* o : world.objects()) {
    if (!o->activeInHierarchy() || o->destroyRequested()) continue;
    const Transform& t = o->transform();
    for (Renderer* r : o->getComponents<Renderer>()) {
      if (!r->enabled()) continue;
      ReportShape s = footprint(t, meshPoints(r->mesh()), {0, 0, 0});
      const Material* m = r->sharedMaterial();
      s.color = hexColor(m ? m->color() : Color::white());
      if (finite(s)) shapes.push_back(std::move(s));
    }
    for (BoxCollider* c : o->getComponents<BoxCollider>()) {
      if (!c->enabled()) continue;
      const Vector3 size = c->size(), centre = c->center();
      std::vector<Vector3> corners;
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f}) corners.push_back({x * size.x, y * size.y, z * size.z});
      ReportShape s = footprint(t, corners, centre);
      // Only what the figures stand on or run through matters on the map: the solid
      // ground that nothing moves, and the trigger volumes.
      if (c->isTrigger())
        s.trigger = true;
      else if (!c->attachedRigidbody())
        s.ground = true;
      else
        continue;
      if (finite(s)) shapes.push_back(std::move(s));
    }
    if (const Text* text = o->getComponent<Text>();
        text && text->enabled() && !text->text().empty() && !o->getComponentInParent<Canvas>()) {
      ReportShape s;
      s.outline.push_back(ReportPoint{0, t.position().x, t.position().z});
      s.top = 1e9;  // labels go over everything
      s.text = text->text();
      if (finite(s)) shapes.push_back(std::move(s));
    }
  }
  // Lower shapes first, so that what stands higher covers what lies beneath; the solid
  // ground and the trigger outlines are not drawn as fills and keep their place.
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const ReportShape& a, const ReportShape& b) { return a.top < b.top; });
  section.shapes = std::move(shapes);
}

}  // namespace tl
