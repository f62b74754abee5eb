#pragma once
// Value types of the physics backend (PhysicsWorld): ids, shape and body descriptions,
// force modes and contact events. Nothing here knows Bullet or scene objects.
#include <compare>
#include <cstdint>
#include <limits>

#include "platform/math/Math.h"

namespace tl {

// A body or shape is named by a small id handed out in creation order and never reused
// within one world, so ids double as a stable sort key. A default-made id names nothing.
struct BodyId {
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  uint32_t value = kNone;
  bool valid() const { return value != kNone; }
  auto operator<=>(const BodyId&) const = default;
};

struct ShapeId {
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  uint32_t value = kNone;
  bool valid() const { return value != kNone; }
  auto operator<=>(const ShapeId&) const = default;
};

struct Pose {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule };

// The geometry of one collider in metres, already scaled. `center` is the offset of the
// shape's middle within the shape's own frame (a collider's centre).
struct ShapeGeometry {
  ShapeType type = ShapeType::Box;
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                    // sphere, capsule
  float height = 2.0f;  // capsule: full length, caps included; below 2 * radius it is a sphere
  int direction = 1;    // capsule axis: 0 = X, 1 = Y, 2 = Z
  Vector3 center{0, 0, 0};

  static ShapeGeometry box(Vector3 halfExtents, Vector3 center = {0, 0, 0}) {
    ShapeGeometry g;
    g.type = ShapeType::Box;
    g.halfExtents = halfExtents;
    g.center = center;
    return g;
  }
  static ShapeGeometry sphere(float radius, Vector3 center = {0, 0, 0}) {
    ShapeGeometry g;
    g.type = ShapeType::Sphere;
    g.radius = radius;
    g.center = center;
    return g;
  }
  static ShapeGeometry capsule(float radius, float height, int direction = 1,
                               Vector3 center = {0, 0, 0}) {
    ShapeGeometry g;
    g.type = ShapeType::Capsule;
    g.radius = radius;
    g.height = height;
    g.direction = direction;
    g.center = center;
    return g;
  }
};

struct ShapeDesc {
  ShapeGeometry geometry;
  // The pose of the shape's frame: relative to its body's pose, or in the world for a
  // shape without a body (a static collider).
  Pose pose;
  bool isTrigger = false;
  int layer = 0;     // 0 to 31
  uint64_t tag = 0;  // the caller's own key, handed back in contacts
  bool enabled = true;
};

// Freeze flags; the values match the usual engine's constraint bits. Position flags stop
// motion along world axes, rotation flags stop turning about world axes.
enum Constraint : uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct BodyDesc {
  Pose pose;
  float mass = 1;  // > 0; a kinematic body keeps it for when it turns dynamic
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  uint32_t constraints = kConstraintsNone;
  Vector3 velocity{0, 0, 0};
  Vector3 angularVelocity{0, 0, 0};  // radians per second
  uint64_t tag = 0;
  bool enabled = true;
};

enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };

enum class ContactPhase : uint8_t { Begin, Stay, End };

// What happens to the contacts of a shape or body that is disabled or removed while it
// touches something: Silent drops them without an End event (a destroyed or deactivated
// object hears nothing more); Report gives each one an End event after the next step.
enum class ContactEnd : uint8_t { Silent, Report };

struct ContactSide {
  ShapeId shape;
  uint64_t shapeTag = 0;
  BodyId body;  // none for a static shape
  uint64_t bodyTag = 0;
  BodyKind kind = BodyKind::Static;
  bool isTrigger = false;
};

// One touching pair of shapes in one step. `a` is the side with the lower shape id.
struct ContactEvent {
  ContactPhase phase = ContactPhase::Begin;
  bool isTrigger = false;  // at least one side is a trigger
  ContactSide a, b;
};

}  // namespace tl
