#pragma once
// A rigid-body world over Bullet that knows nothing of scene objects: bodies, colliders,
// fixed steps, contacts and overlap queries, addressed by small ids. The physics
// components drive it; everything they need to map results back travels in user tags.
//
// Model
// - A body has a pose (position and rotation of its own frame), mass, drag, gravity use,
//   a kinematic flag and freeze constraints. Its centre of mass is the volume-weighted
//   middle of its enabled solid shapes (the body's origin when it has none); the inertia
//   is that of the shapes about it (its diagonal in the body's axes), scaled to the mass.
// - A shape (box, sphere, capsule) belongs to a body or to none. A shape without a body
//   is static: physics never moves it, setShapePose() teleports it. Each shape has its
//   own layer, trigger flag, tag and enabled flag. Trigger shapes never push anything.
//   Geometry is exact: boxes keep sharp corners (no collision margin).
// - Shapes and bodies can be created, changed and removed at any time between steps;
//   changes to a body's solid shapes, its layers or its kinematic flag re-file it in
//   Bullet's broadphase, which costs time in proportion to the pairs in the world.
//   Removing a body leaves its shapes as static shapes where they were: remove the shapes
//   first when the whole object goes.
// - A kinematic body's velocity is the one Bullet derives from its last movePose().
// - Drag is the game-engine kind, applied at the start of each step before forces:
//   v <- v / (1 + drag * dt), likewise the angular velocity with angularDrag.
// - Frozen axes are world axes and hold exactly: gravity, forces, contacts and set
//   velocities never move or turn a body along them (a teleport still does).
// - A body that moves slower than 0.1 m/s and turns slower than 0.1 rad/s for 2 s falls
//   asleep; setting a velocity, a force, an impulse or a pose wakes it.
// - Surfaces have friction 0.6 and do not bounce.
// - Planar bodies: a dynamic body with its Y position and X/Z rotation frozen whose only
//   solid shape is a sphere or a Y capsule on its vertical axis (no X/Z offset, no rotation
//   of its own) is a circle seen from above. Two such bodies are kept apart by the world's
//   own 2D separation after Bullet's step (overlaps projected out up to 5 mm, the velocity
//   driving them together taken out, shared by inverse mass) instead of by Bullet; their
//   contacts are reported like any others. Everything else about them (other bodies,
//   static shapes, triggers, queries) is Bullet's. A crowd packs as tightly either way, but
//   not into the same exact positions.
//
// Steps and contacts
// - step(dt) is exactly one Bullet step of dt; the same calls give the same poses bit for
//   bit. Bodies and shapes are created, changed and removed between steps.
// - After each step contactEvents() (valid until the next step) lists the touching shape
//   pairs, one event per pair of shapes (a compound reports each part): Begin for a pair that
//   touches now and did not after the previous step, Stay for one that still touches, End
//   for one that no longer does. Sorted by (lower shape id, higher shape id). Two shapes
//   touch when a contact point lies within 0.01 m (the usual contact offset).
// - Pairs that never touch: two shapes of one body; shapes whose layers are set not to
//   collide; a trigger pair without a body on either side; a solid pair without a dynamic
//   (non-kinematic) body on either side. So every trigger event has a body on one side
//   and every collision event a dynamic body on one side.
// - Disabling or removing a shape or body that touches something ends its pairs after the
//   next step, silently or with End events, as the ContactEnd argument says.
//
// Queries
// - overlapSphere() and overlapBox() list every enabled shape, triggers included, whose
//   layer is in the mask and whose exact geometry overlaps the query volume (touching
//   counts), in shape creation order (ascending id), each once.
//
// Explosions push along the line from the centre (lowered by the upwards modifier) to the
// body's centre of mass, with a strength falling linearly from full at the centre to zero
// at the radius, measured from the unlowered centre to the centre of mass; a body at or
// beyond the radius gets nothing. A radius of 0 means no fall-off. The push goes through
// the centre of mass, so it never turns the body.
//
// Errors: an unknown or removed id, a layer outside 0..31, a non-positive mass, a
// negative size, a non-finite number or a step that is not positive throws
// std::invalid_argument.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace tl {

class PhysicsWorld {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr float kContactOffset = 0.01f;

  // Numbered as the Rigidbody component's ForceMode, so one converts to the other.
  enum class ForceMode : int32_t {
    Force = 0,           // mass * distance / time^2, spread over the next step
    Impulse = 1,         // mass * distance / time, at once
    VelocityChange = 2,  // distance / time, at once, whatever the mass
    Acceleration = 3,    // distance / time^2, over the next step, whatever the mass
  };

  explicit PhysicsWorld(Vector3 gravity = {0, -9.81f, 0});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // World settings. Layer pairs collide by default. Changing the matrix while colliders
  // exist re-files every collider in the broadphase, so set it up front.
  void setGravity(Vector3 gravity);
  Vector3 gravity() const;
  void setLayerCollision(int layerA, int layerB, bool collide);
  bool layersCollide(int layerA, int layerB) const;

  // One fixed step of dt seconds, then the contact events of that step.
  void step(float dt);
  const std::vector<ContactEvent>& contactEvents() const;
  // Stay events are on by default; without them only Begin and End are listed. A pair
  // gets Stay events only while at least one of its shapes reports them (all do at first).
  void setReportStay(bool report);
  void setShapeReportsStay(ShapeId shape, bool report);
  // Wakes every dynamic body with a solid shape that touched one of `shapes` (ascending,
  // removed ones allowed) after the last step: what rested on them must look again.
  void wakeBodiesTouching(const std::vector<ShapeId>& shapes);

  // Bodies. Removing a body leaves its shapes in place as static shapes.
  BodyId createBody(const BodyDesc& desc);
  void removeBody(BodyId body, ContactEnd end = ContactEnd::Silent);
  bool contains(BodyId body) const;
  void setBodyEnabled(BodyId body, bool enabled, ContactEnd end = ContactEnd::Silent);
  bool bodyEnabled(BodyId body) const;
  uint64_t bodyTag(BodyId body) const;
  std::vector<ShapeId> bodyShapes(BodyId body) const;  // ascending id

  Pose pose(BodyId body);
  Vector3 position(BodyId body);
  // Teleport: the body is there at once, with its velocity unchanged.
  void setPose(BodyId body, const Pose& pose);
  // For a kinematic body: it travels to the pose during the next step, pushing what is
  // in its way. For a dynamic body the same as setPose().
  void movePose(BodyId body, const Pose& pose);
  Vector3 centerOfMass(BodyId body);  // in the world

  Vector3 velocity(BodyId body);
  void setVelocity(BodyId body, Vector3 velocity);  // ignored for kinematic bodies
  Vector3 angularVelocity(BodyId body);             // radians per second
  void setAngularVelocity(BodyId body, Vector3 angularVelocity);

  float mass(BodyId body) const;
  void setMass(BodyId body, float mass);
  float drag(BodyId body) const;
  void setDrag(BodyId body, float drag);
  float angularDrag(BodyId body) const;
  void setAngularDrag(BodyId body, float angularDrag);
  bool useGravity(BodyId body) const;
  void setUseGravity(BodyId body, bool useGravity);
  bool isKinematic(BodyId body) const;
  void setKinematic(BodyId body, bool kinematic);
  uint32_t constraints(BodyId body) const;
  void setConstraints(BodyId body, uint32_t constraints);
  bool isSleeping(BodyId body);
  void wakeUp(BodyId body);

  // Forces act through the centre of mass; kinematic bodies ignore them.
  void addForce(BodyId body, Vector3 force, ForceMode mode = ForceMode::Force);
  void addTorque(BodyId body, Vector3 torque, ForceMode mode = ForceMode::Force);
  void addExplosionForce(BodyId body, float force, Vector3 centre, float radius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

  // Shapes. `body` none makes a static shape whose pose is in the world.
  ShapeId addShape(const ShapeDesc& desc, BodyId body = {});
  void removeShape(ShapeId shape, ContactEnd end = ContactEnd::Silent);
  bool contains(ShapeId shape) const;
  void setShapeEnabled(ShapeId shape, bool enabled, ContactEnd end = ContactEnd::Silent);
  bool shapeEnabled(ShapeId shape) const;
  void setShapeLayer(ShapeId shape, int layer);
  int shapeLayer(ShapeId shape) const;
  void setShapeTrigger(ShapeId shape, bool isTrigger);
  bool isTrigger(ShapeId shape) const;
  void setShapeGeometry(ShapeId shape, const ShapeGeometry& geometry);
  ShapeGeometry shapeGeometry(ShapeId shape) const;
  // Relative to the body, or in the world for a static shape.
  void setShapePose(ShapeId shape, const Pose& pose);
  Pose shapeLocalPose(ShapeId shape) const;
  // Moves the shape to another body (or to none, making it static) with the given pose.
  void setShapeBody(ShapeId shape, BodyId body, const Pose& pose);
  BodyId shapeBody(ShapeId shape) const;
  uint64_t shapeTag(ShapeId shape) const;
  Pose shapeWorldPose(ShapeId shape);  // of the shape's frame, before its centre offset

  // Overlap queries; `out` is cleared first.
  void overlapSphere(Vector3 centre, float radius, uint32_t layerMask, std::vector<ShapeId>& out);
  std::vector<ShapeId> overlapSphere(Vector3 centre, float radius, uint32_t layerMask);
  void overlapBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask,
                  std::vector<ShapeId>& out);
  std::vector<ShapeId> overlapBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation,
                                  uint32_t layerMask);

  // What the world holds, for checking that it gives back what removed bodies and shapes
  // used (a scene reload must leave these where the previous load left them).
  struct Stats {
    std::size_t bodies = 0, shapes = 0;         // live records
    std::size_t bodySlots = 0, shapeSlots = 0;  // lookup storage for ids, live or not
    std::size_t collisionObjects = 0;           // in Bullet's world
    std::size_t overlappingPairs = 0;           // in Bullet's pair cache
    std::size_t manifolds = 0;                  // Bullet's contact manifolds
    std::size_t touchingPairs = 0;              // pairs touching after the last step
    std::size_t planarBodies = 0;               // separated from each other in 2D, not by Bullet
    std::size_t pending = 0;  // removed records, silenced shapes, dirty bodies, woken statics
  };
  Stats stats() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tl
