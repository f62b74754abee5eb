#pragma once
// Internals of PhysicsWorld, shared by its source files.
//
// Bullet objects: each body is one btRigidBody holding its enabled solid shapes (the shape
// itself when there is one unrotated shape, a compound otherwise, an empty shape when
// there are none). Trigger shapes and static shapes are collision objects of their own;
// a body's triggers follow its pose after every step. A collision object standing for
// one shape carries the shape's id in its user index (-1 for a compound or no shape); a
// Bullet shape made for a ShapeRecord carries its id and record.
// Records of removed shapes and bodies live on until the next step has reported their end.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/physics/IdMap.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/CapsuleBoxAlgorithm.h"
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/internal/GrowingDispatcher.h"
#include "platform/physics/internal/LayerMembers.h"
#include "platform/physics/internal/PlanarBroadphase.h"
#include "platform/physics/internal/PlanarSeparation.h"
#include "platform/physics/internal/ReservingSolver.h"

namespace tl {

struct BodyRecord;

// The same friction on both sides multiplies to 0.6, the usual default material.
inline constexpr btScalar kFriction = btScalar(0.7745967);
inline constexpr btScalar kSleepLinear = btScalar(0.1);   // m/s
inline constexpr btScalar kSleepAngular = btScalar(0.1);  // rad/s

// What the pair filter needs of an object lives in its broadphase proxy, so that the
// filter reads nothing else: the filter group holds a bit per layer of the object's
// shapes, the filter mask its owning body (id + 1, 0 for none) and kind flags. Two planar
// bodies never make a pair: they are separated by PlanarSeparation instead.
namespace filter {
inline constexpr uint32_t kTrigger = 1, kHasBody = 2, kDynamic = 4, kPlanar = 8;
inline constexpr int kBodyShift = 4;
uint32_t word(const BodyRecord* body, bool trigger);
}  // namespace filter

using LayerMatrix = std::array<uint32_t, PhysicsWorld::kLayerCount>;

struct ShapeRecord {
  // Marks Bullet shapes that belong to a ShapeRecord (in their second user index).
  static constexpr int kMagic = 0x7150;

  uint32_t id = 0;
  uint64_t tag = 0;
  BodyRecord* body = nullptr;
  ShapeGeometry geometry;
  Pose pose;
  bool trigger = false;
  bool steppedTrigger = false;  // `trigger` as of the last step, which made the touching pairs
  bool reportStay = true;
  int layer = 0;
  bool enabled = true;
  bool removed = false;
  const LayerMatrix* layers = nullptr;

  std::unique_ptr<btCollisionShape> btShape;
  // Static and trigger shapes only: the collision object standing for the shape.
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;      // `object` is in the Bullet world
  uint32_t layerSlot = 0;    // `object`'s place in its layer's list
  bool boundsStale = false;  // `object` moved since its broadphase bounds were made

  bool hasOwnObject() const { return body == nullptr || trigger; }
  // The shape's Bullet frame (its pose, then its centre offset) relative to its owner.
  btTransform frame() const;

  static const ShapeRecord* from(const btCollisionShape* shape) {
    return shape->getUserIndex2() == kMagic
               ? static_cast<const ShapeRecord*>(shape->getUserPointer())
               : nullptr;
  }
};

struct BodyRecord {
  uint32_t id = 0;
  uint64_t tag = 0;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape emptyShape;
  uint32_t solidLayers = 0;          // a bit per layer of its enabled solid shapes
  std::vector<ShapeRecord*> shapes;  // ascending id
  Vector3 com{0, 0, 0};              // centre of mass in the body's frame
  btVector3 inertiaPerMass{1, 1, 1};
  float mass = 1;
  float drag = 0;
  float angularDrag = 0;
  bool useGravity = true;
  bool kinematic = false;
  bool enabled = true;
  bool removed = false;
  uint32_t constraints = 0;
  // Upright and held at its height, with one sphere or vertical capsule on its axis: its
  // pairs with other planar bodies are separated in 2D (PlanarSeparation).
  bool planar = false;
  const ShapeRecord* planarShape = nullptr;
  bool dirty = true;     // shapes or kind changed: the rigid body is rebuilt before use
  bool inWorld = false;  // `rb` is in the Bullet world
  int triggersInWorld = 0;
  std::vector<uint32_t> layerSlots;  // `rb`'s places in the lists of its solid layers
  bool boundsStale = false;          // `rb` moved since its broadphase bounds were made

  BodyKind kind() const { return kinematic ? BodyKind::Kinematic : BodyKind::Dynamic; }
  // The body's own frame; the rigid body's transform is that of the centre of mass.
  btTransform transform() const;
};

// Decides which pairs of collision objects Bullet looks at, by layers and body kinds.
struct PairFilter : btOverlapFilterCallback {
  const LayerMatrix* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

bool layerSetsMeet(const LayerMatrix& matrix, uint32_t layersA, uint32_t layersB);
// A dynamic body that cannot move vertically or tilt whose only enabled solid shape is a
// sphere or a Y capsule on its vertical axis: seen from above, a circle.
bool isPlanar(const BodyRecord& b);

struct PhysicsWorld::Impl {
  explicit Impl(Vector3 gravity);
  ~Impl();

  btDefaultCollisionConfiguration config;
  CapsuleBoxCollision capsuleBox;  // before the dispatcher: its algorithms use it
  GrowingDispatcher dispatcher{&config};
  // Planar bodies are filed apart, so that they are never walked against each other.
  PlanarBroadphase broadphase{int(filter::kPlanar)};
  ReservingSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter;
  LayerMatrix layerMatrix;
  Vector3 gravity;

  // Records in ascending id order (removed ones until the next step has purged them), and
  // the lookup by id. Ids are never reused; the storage only holds what is not purged.
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<ShapeRecord>> shapes;
  IdMap<BodyRecord*> bodyById;
  IdMap<ShapeRecord*> shapeById;
  uint32_t nextBodyId = 0, nextShapeId = 0;
  std::vector<BodyRecord*> dirtyBodies;
  std::vector<uint32_t> bodiesToPurge, shapesToPurge;
  std::vector<btCollisionObject*> wokenStatics;  // asleep again after the next step
  std::vector<uint32_t> silenced;                // shapes whose next End events are dropped
  std::vector<uint32_t> retriggered;             // shapes whose trigger flag changed
  bool refileAll = false;

  // Broadphase bounds. Bullet makes them at the start of a step, so after a step those of
  // every object the step moved are behind; a query that walks the broadphase first brings
  // its layers' up to date (once per step each). Objects moved between steps wait in
  // `movedObjects` for the next such query, or for the step, which updates them anyway.
  LayerMembers layerMembers;
  uint64_t stepCount = 0;
  // For each layer, the step after which its bounds were last brought up to date.
  std::array<uint64_t, PhysicsWorld::kLayerCount> layerBoundsStep{};
  // For each layer, the step after which a query last tested its objects one by one.
  std::array<uint64_t, PhysicsWorld::kLayerCount> layerTestedStep{};
  struct Moved {
    btCollisionObject* object;
    bool* stale;
  };
  std::vector<Moved> movedObjects;

  PlanarSeparation planar;
  std::vector<BodyRecord*> planarBodies;  // this step's, in id order, as planar.circles

  ContactTracker tracker;
  std::vector<ContactTracker::Key> touching;
  std::vector<ContactEvent> events;
  bool reportStay = true;

  BodyRecord& body(BodyId id) const;
  ShapeRecord& shape(ShapeId id) const;

  // Bullet bookkeeping (PhysicsWorld.cpp).
  void flush();
  void ensureBuilt(BodyRecord& b);
  void rebuild(BodyRecord& b);
  void markDirty(BodyRecord& b);
  void addBodyToWorld(BodyRecord& b);
  void removeBodyFromWorld(BodyRecord& b);
  void attach(ShapeRecord& s);
  void detach(ShapeRecord& s);
  void addOwnObject(ShapeRecord& s);
  void removeOwnObject(ShapeRecord& s);
  void placeOwnObject(ShapeRecord& s);
  // `teleported`: moved between steps rather than by one.
  void syncTriggers(BodyRecord& b, bool teleported);
  void applyMass(BodyRecord& b);
  void applyGravity(BodyRecord& b);
  void applyConstraints(BodyRecord& b);
  void applyForce(BodyRecord& b, Vector3 force, ForceMode mode);
  void silence(uint32_t shapeId);
  void refile();
  void wakeStatic(btCollisionObject& object);
  void moved(btCollisionObject& object, bool& stale);

  // Steps and contacts (PhysicsStep.cpp).
  void step(float dt);
  void applyDrag(float dt);
  void separatePlanar();
  void blockPlanar();
  void collectTouching();
  void emitContact(ContactTracker::Key key, ContactPhase phase);
  void purge();

  // Queries (PhysicsQueries.cpp).
  bool testOneByOne(uint32_t layerMask);
  void refreshBounds(uint32_t layerMask);
  void overlap(btCollisionShape& shape, const btTransform& transform, uint32_t layerMask,
               std::vector<ShapeId>& out);
};

std::unique_ptr<btCollisionShape> makeBulletShape(const ShapeGeometry& geometry);

// The constraints a planar body needs: no vertical motion, no tilt.
inline constexpr uint32_t kUprightConstraints =
    kFreezePositionY | kFreezeRotationX | kFreezeRotationZ;

}  // namespace tl
