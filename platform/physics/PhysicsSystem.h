#pragma once
// PhysicsSystem: the engine system that puts Rigidbody and Collider components into a
// PhysicsWorld and keeps the two in step. One per world, made on first use by a physics
// component or a Physics:: call (world.system<PhysicsSystem>()).
//
// Bodies and shapes
// - A Rigidbody gets a body when first enabled. Its compound is every enabled Collider on
//   its object and on child objects that have no Rigidbody of their own nearer to them.
//   A Collider with no Rigidbody above it is static. A Rigidbody added later takes over
//   the colliders below it; one destroyed hands them to the next body up, or leaves them
//   static. A disabled Rigidbody takes its whole compound out of the simulation.
// - A collider's shape is made when it is first enabled and lives until it is destroyed,
//   so shapes (and query results) come in the order colliders were first enabled; queries
//   sort by the colliders' creation on top of that.
//
// Each physics step
// 1. Transforms to physics: every body whose object's world pose differs from the pose
//    last seen is teleported there (its velocity kept); likewise static colliders, and
//    child colliders of a body whose pose relative to the body changed. The comparison is
//    of world poses, so a move that comes through a parent counts. Changed collider fields,
//    scales, layers and Rigidbody fields are applied here too. Owners are looked up again
//    when a collider's object changes parent.
// 2. One backend step of the fixed delta time.
// 3. Physics to transforms: every awake dynamic body (and a kinematic one moved by
//    MovePosition or MoveRotation) writes its pose to its object's transform.
// 4. Contacts, as component time: trigger enter and exit, collision enter, stay and exit,
//    in the backend's order (by the pair's shape ids), to the enabled components of the
//    collider's object that override a contact hook, then to those of the object carrying
//    its body when that is another one. A compound body's object hears every pair of its
//    parts. Before each call the receiver, both colliders and their objects are checked
//    again: a callback may disable or destroy things, and nothing destroyed, disabled or
//    deactivated hears or causes another callback.
//
// Disabling, deactivating or destroying a collider or body that touches something ends
// its contacts silently: no exit callback; enabled again, it enters anew. Bodies that
// rested on it wake up at the next step.
//
// Queries see the shapes where the last step (or syncTransforms()) left them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/IdMap.h"
#include "platform/physics/PhysicsWorld.h"

namespace tl {

class Collider;
class Rigidbody;

class PhysicsSystem : public EngineSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The physics system of the current world, made if need be; null without a world.
  static PhysicsSystem* current();

  PhysicsWorld& backend() { return physics_; }
  World& world() { return world_; }

  void physicsStep(float dt) override;
  void componentDestroyed(Component& component) override;

  // Settings. Bad values are logged as errors and ignored.
  void setGravity(Vector3 gravity);
  Vector3 gravity() const { return physics_.gravity(); }
  void setLayerCollision(int layerA, int layerB, bool collide);
  bool layersCollide(int layerA, int layerB) const;

  // The system's own bookkeeping next to the backend's, for checking that destroyed
  // components leave nothing behind.
  struct Stats {
    std::size_t bodyEntries = 0, colliderEntries = 0;  // dead ones until compacted included
    std::size_t indexSlots = 0;                        // id-to-entry lookup storage
    PhysicsWorld::Stats backend;
  };
  Stats stats() const;

  // Phase 1 of the step on its own.
  void syncTransforms();

  // Queries: colliders in creation order, triggers included.
  std::vector<Collider*> overlapSphere(Vector3 centre, float radius, std::uint32_t layerMask);
  std::vector<Collider*> overlapBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation,
                                    std::uint32_t layerMask);

  // For Rigidbody.
  void enableBody(Rigidbody& rb);
  void disableBody(Rigidbody& rb);
  void destroyBody(Rigidbody& rb);
  // The body of a component, or none before its first enable.
  BodyId bodyOf(const Rigidbody& rb) const;
  // Applies the component's fields to its body now.
  void bodyFieldsChanged(Rigidbody& rb);
  // MovePosition / MoveRotation: kinematic bodies travel there during the next step.
  void moveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation);

  // For Collider.
  void enableCollider(Collider& collider);
  void disableCollider(Collider& collider);
  void destroyCollider(Collider& collider);
  void colliderFieldsChanged(Collider& collider);
  // The body component a collider belongs to, or null (static or not yet enabled).
  Rigidbody* ownerOf(const Collider& collider) const;

 private:
  struct BodyEntry {
    Rigidbody* rb = nullptr;  // null once the entry is dead
    Handle handle;
    Transform* transform = nullptr;
    BodyId id;
    bool enabled = false;
    Pose seen;           // the transform's world pose when last compared or written
    Pose written;        // the body pose last written to the transform
    bool moved = false;  // a kinematic move waits to be written back
    Pose moveTarget;
    // The component's field values as last applied (raw, before any clamping).
    float mass = 1, drag = 0, angularDrag = 0;
    bool useGravity = true, kinematic = false;
    std::uint32_t constraints = 0;
    bool badPoseLogged = false;
  };

  struct ColliderEntry {
    Collider* collider = nullptr;  // null once the entry is dead
    Handle handle;
    Transform* transform = nullptr;
    Transform* parent = nullptr;  // the object's parent when its owner was last looked up
    ShapeId id;
    BodyId owner;
    bool ownerOnSameObject = false;
    bool enabled = false;
    int layer = 0;
    bool trigger = false;
    ShapeGeometry geometry;  // as applied (after clamping)
    Pose pose;               // as applied: in the world, or relative to the owner
    // The contact hooks the components of the collider's object (and of its body's, when
    // another) override; valid while no component was destroyed since and the component
    // counts are unchanged (components are only ever appended). A component joins an
    // object only as a new Object, so while no Object was made since, no component was
    // appended either and the counts need no look (that look is most of a delivery's cost
    // in a large crowd).
    std::uint64_t receiverEpoch = ~std::uint64_t{0};
    std::uint64_t receiverCounts = 0;
    std::uint64_t receiverObjects = 0;  // Object::createdSoFar() when last looked
    BodyId receiverOwner;               // the owner they were looked up for
    std::uint32_t receiverHooks = 0;
    bool reportsStay = true;  // as last told to the backend
  };

  BodyEntry* entry(const Rigidbody& rb);
  const BodyEntry* entry(const Rigidbody& rb) const;
  ColliderEntry* entry(const Collider& collider);
  const ColliderEntry* entry(const Collider& collider) const;
  BodyEntry* bodyEntry(BodyId id);
  ColliderEntry* colliderEntry(ShapeId id);

  BodyEntry& createBody(Rigidbody& rb, bool enabled);
  void adoptColliders(BodyEntry& body);
  void adoptBelow(Transform& t, BodyEntry& body);
  BodyId resolveOwner(const Collider& collider, const Rigidbody* skip);
  void setOwner(ColliderEntry& c, BodyId owner);
  bool shapePose(const ColliderEntry& c, Pose& out) const;
  void applyBodyFields(BodyEntry& b, bool force);
  void syncBody(BodyEntry& b);
  void syncCollider(ColliderEntry& c);
  void writeBack();
  void vanished(ShapeId shape);
  void wakeTouching();
  void freeBody(BodyEntry& b);
  void freeCollider(ColliderEntry& c);
  void compact();

  void deliverContacts();
  void deliver(std::size_t eventIndex);
  std::uint32_t receiverHooks(ColliderEntry& c);
  bool stillLive(ShapeId self, ShapeId other);
  std::vector<Collider*> toColliders(const std::vector<ShapeId>& shapes);

  World& world_;
  PhysicsWorld physics_;
  std::vector<BodyEntry> bodies_;         // creation order; dead ones until compacted
  std::vector<ColliderEntry> colliders_;  // creation order; dead ones until compacted
  IdMap<std::int32_t> bodyIndex_;         // BodyId to index into bodies_, for live entries
  IdMap<std::int32_t> colliderIndex_;     // ShapeId to index into colliders_, for live entries
  std::size_t deadEntries_ = 0;
  std::uint64_t componentEpoch_ = 0;  // bumped by every destroyed component
  std::uint64_t ownerChanges_ = 0;    // bumped whenever a collider changes its body
  // The receivers' contact hooks as each step's sync found them, by shape id, with the
  // sync that wrote them: while nothing that could change them happened since (no object
  // made, no component destroyed, no collider moved to another body), an event neither
  // side hears is passed over without looking up either collider.
  struct SyncedHooks {
    std::uint64_t sync = 0;
    std::uint32_t hooks = 0;
  };
  std::vector<SyncedHooks> syncedHooks_;
  std::uint64_t syncCount_ = 0;
  struct HookStamp {
    std::uint64_t objects = 0, epoch = ~std::uint64_t{0}, owners = 0;
    bool operator==(const HookStamp&) const = default;
  };
  HookStamp hookStamp() const;
  HookStamp syncedStamp_;  // as after the last sync; never matches while unset
  std::vector<ShapeId> queryScratch_;
  // Solid shapes taken out since the last step: bodies resting on them are woken.
  std::vector<ShapeId> vanished_;
};

}  // namespace tl
