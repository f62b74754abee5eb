/*
 * Generates the built-in shapes and debug outlines from formulas, with no state kept between
 * calls. Flat faces go through addQuad; round shapes are described as a bottom-to-top profile that
 * revolve sweeps around Y. buildMesh picks the generator, and the wire functions return plain
 * point pairs instead of indexed triangles.
 */
#include "platform/render/Meshes.h"

#include <cmath>

namespace tl::render {

namespace {

// Splits the quad into triangles a-b-c and a-c-d. The corners must run counter-clockwise seen from
// the side `n` points to. Each quad gets four vertices of its own, so neighbouring faces keep
// separate normals and their edges look sharp.
void addQuad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (Vector3 p : {a, b, c, d}) m.vertices.push_back({p, n});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
  MeshData m;
  const float h = 0.5f;
  // Each face: its normal and two in-plane axes.
  const Vector3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  // In each row the first axis crossed with the second gives the normal, which is what makes the
  // corner order below counter-clockwise from outside; swapping the two would turn that face
  // inside out.
  for (const auto& f : faces) {
    const Vector3 n = f[0], u = f[1], v = f[2];
    const Vector3 c = n * h;
    addQuad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
  }
  return m;
}

// A surface of revolution about Y: rings from bottom to top, each a (radius, height,
// normal radius, normal height) profile point.
struct Profile {
  float r, y, nr, ny;
};

// Each profile point becomes a ring of segments + 1 vertices, the last repeating the first
// position so the seam closes without wrapping indices. The profile must run from bottom to top,
// or the triangles face inwards.
MeshData revolve(const std::vector<Profile>& profile, int segments) {
  MeshData m;
  for (const Profile& p : profile)
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * mathf::pi * static_cast<float>(s) / static_cast<float>(segments);
      const float cs = std::cos(a), sn = std::sin(a);
      m.vertices.push_back(
          {{p.r * cs, p.y, p.r * sn}, vec::normalized({p.nr * cs, p.ny, p.nr * sn})});
    }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t ring = 0; ring + 1 < profile.size(); ++ring)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // `b` is the vertex directly above `a` in the next ring; with 16 segments the stride is 17,
      // so vertex 3 of ring 2 is 37 and the one above it 54.
      const std::uint32_t a = ring * stride + s, b = a + stride;
      for (std::uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
    }
  return m;
}

// Returns rings + 1 points including both the pole and the equator, so callers joining two halves
// decide whether to keep both equators.
std::vector<Profile> hemisphere(float radius, float centreY, bool top, int rings) {
  std::vector<Profile> out;
  for (int i = 0; i <= rings; ++i) {
    // From the pole to the equator for the bottom, the equator to the pole for the top.
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float a = top ? t * mathf::pi / 2 : -mathf::pi / 2 + t * mathf::pi / 2;
    out.push_back({radius * std::cos(a), centreY + radius * std::sin(a), std::cos(a), std::sin(a)});
  }
  return out;
}

// Few triangles: a crowd is thousands of these, and the software renderer pays for each.
MeshData sphere() {
  std::vector<Profile> p = hemisphere(0.5f, 0, false, 5);
  std::vector<Profile> top = hemisphere(0.5f, 0, true, 5);
  // The top half's first point is the equator the bottom half already ended on, so it is skipped:
  // 6 + 5 = 11 rings.
  p.insert(p.end(), top.begin() + 1, top.end());
  return revolve(p, 16);
}

MeshData capsule() {
  std::vector<Profile> p = hemisphere(0.5f, -0.5f, false, 3);
  std::vector<Profile> top = hemisphere(0.5f, 0.5f, true, 3);
  // Both equators are kept here, at heights -0.5 and 0.5; the strip revolve puts between them is
  // the straight side. With the caps the capsule spans -1 to 1.
  p.insert(p.end(), top.begin(), top.end());
  return revolve(p, 12);
}

MeshData cylinder() {
  MeshData m = revolve({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, 24);
  // The side's normals are horizontal, so each cap adds its own centre and 25 rim vertices with a
  // vertical normal instead of sharing the side's rings.
  for (float y : {-1.0f, 1.0f}) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const Vector3 n{0, y, 0};
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= 24; ++s) {
      const float a = 2 * mathf::pi * static_cast<float>(s) / 24;
      m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
    }
    for (std::uint32_t s = 0; s < 24; ++s)
      for (std::uint32_t i : {centre, centre + 1 + s, centre + 2 + s}) m.indices.push_back(i);
  }
  return m;
}

MeshData plane() {
  MeshData m;
  addQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
  return m;
}

}  // namespace

MeshData buildMesh(MeshShape shape) {
  switch (shape) {
    case MeshShape::Box:
      return box();
    case MeshShape::Sphere:
      return sphere();
    case MeshShape::Capsule:
      return capsule();
    case MeshShape::Cylinder:
      return cylinder();
    case MeshShape::Plane:
      return plane();
  }
  // Reached only by a value outside the listed shapes, which is drawn as a box.
  return box();
}

std::vector<Vector3> wireBoxLines() {
  std::vector<Vector3> out;
  const float h = 0.5f;
  // Four edges run along each axis, at the four sign combinations of the other two coordinates: 12
  // edges, 24 points.
  for (int axis = 0; axis < 3; ++axis)
    for (float a : {-h, h})
      for (float b : {-h, h}) {
        Vector3 p{0, 0, 0}, q{0, 0, 0};
        p[axis] = -h;
        q[axis] = h;
        p[(axis + 1) % 3] = q[(axis + 1) % 3] = a;
        p[(axis + 2) % 3] = q[(axis + 2) % 3] = b;
        out.push_back(p);
        out.push_back(q);
      }
  return out;
}

std::vector<Vector3> wireSphereLines(int segments) {
  std::vector<Vector3> out;
  for (int axis = 0; axis < 3; ++axis)
    for (int s = 0; s < segments; ++s) {
      // A point on the unit circle around `axis`. The last segment ends at point(segments), a full
      // turn, which closes the circle; 32 segments give 3 * 32 * 2 = 192 points.
      auto point = [&](int i) {
        const float a = 2 * mathf::pi * static_cast<float>(i) / static_cast<float>(segments);
        Vector3 p{0, 0, 0};
        p[(axis + 1) % 3] = std::cos(a);
        p[(axis + 2) % 3] = std::sin(a);
        return p;
      };
      out.push_back(point(s));
      out.push_back(point(s + 1));
    }
  return out;
}

}  // namespace tl::render
