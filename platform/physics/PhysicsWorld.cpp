// PhysicsWorld's public operations on bodies and shapes: checking input and keeping the
// records; the Bullet side is in PhysicsWorldImpl.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace tl {

namespace {

// Bit for bit, so that a change of a zero's sign counts as one.
bool sameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
  // The cast to float gives bit_cast a 32-bit source even where Bullet is built with double
  // scalars; differences finer than a float can hold then count as equal.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::bit_cast<uint32_t>(float(a[r][c])) != std::bit_cast<uint32_t>(float(b[r][c])))
        return false;
  return true;
}

// Bad arguments end here as std::invalid_argument. The operations below run their checks before
// they change a record, so a rejected argument leaves the world as it was.
[[noreturn]] void fail(const std::string& what) {
  throw std::invalid_argument("PhysicsWorld: " + what);
}

void checkFinite(float v, const char* what) {
  if (!std::isfinite(v)) fail(std::string(what) + " is not a finite number");
}

void checkFinite(Vector3 v, const char* what) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
    fail(std::string(what) + " is not finite");
}

// The finite check has to come first: a NaN compares false with everything and would slip past v <
// 0. Zero passes.
void checkNonNegative(float v, const char* what) {
  checkFinite(v, what);
  if (v < 0) fail(std::string(what) + " is negative");
}

void checkLayer(int layer) {
  if (layer < 0 || layer >= PhysicsWorld::kLayerCount)
    fail("layer " + std::to_string(layer) + " is outside 0..31");
}

// Zero is refused along with negative values because Bullet reads a mass of zero as a static body.
void checkMass(float mass) {
  checkFinite(mass, "mass");
  if (mass <= 0) fail("mass must be positive");
}

// Returns a rotation of unit length or throws. A quaternion (2, 0, 0, 0) has squared length 4 and
// comes back as (1, 0, 0, 0).
Quaternion checkedRotation(Quaternion q) {
  if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
    fail("rotation is not finite");
  float length2 = glm::dot(q, q);
  // The limit is on the squared length, so quaternions shorter than about 1e-6 are refused:
  // normalising them would divide by almost nothing.
  if (length2 < 1e-12f) fail("rotation is a zero quaternion");
  // Unit input passes untouched so that poses read back bit for bit.
  return std::abs(length2 - 1) > 1e-5f ? glm::normalize(q) : q;
}

// The result can differ from the argument, since the rotation may have been normalised. Callers
// must store what is returned and not the pose they were given.
Pose checkedPose(const Pose& p) {
  checkFinite(p.position, "position");
  return {p.position, checkedRotation(p.rotation)};
}

// Checks the centre and the fields the type uses; a box with a NaN radius passes. Zero sizes are
// allowed, and so is a capsule whose height is below twice its radius.
void checkGeometry(const ShapeGeometry& g) {
  checkFinite(g.center, "shape centre");
  switch (g.type) {
    case ShapeType::Box:
      checkFinite(g.halfExtents, "box half-extents");
      if (g.halfExtents.x < 0 || g.halfExtents.y < 0 || g.halfExtents.z < 0)
        fail("box half-extents are negative");
      break;
    case ShapeType::Sphere:
      checkNonNegative(g.radius, "sphere radius");
      break;
    case ShapeType::Capsule:
      checkNonNegative(g.radius, "capsule radius");
      checkNonNegative(g.height, "capsule height");
      if (g.direction < 0 || g.direction > 2)
        fail("capsule direction " + std::to_string(g.direction) + " is not 0, 1 or 2");
      break;
    // Reached by a value cast to ShapeType that names none of its members.
    default:
      fail("unknown shape type");
  }
}

// The list must already be sorted by id and stays so: 7 put into 2, 5, 9 lands before the 9.
void insertById(std::vector<ShapeRecord*>& list, ShapeRecord* s) {
  auto at =
      std::lower_bound(list.begin(), list.end(), s,
                       [](const ShapeRecord* a, const ShapeRecord* b) { return a->id < b->id; });
  list.insert(at, s);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Vector3 gravity) {
  checkFinite(gravity, "gravity");
  impl_ = std::make_unique<Impl>(gravity);
}

// Defined here, where Impl is a complete type, as deleting it requires.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vector3 gravity) {
  checkFinite(gravity, "gravity");
  impl_->gravity = gravity;
  impl_->world->setGravity(bt::toBt(gravity));
  // Bodies carry BT_DISABLE_WORLD_GRAVITY, so Bullet does not pass the world's new value on to
  // them; each one has to be given its gravity here. Slots may be empty, and removed bodies wait
  // there until they are purged.
  for (auto& b : impl_->bodies)
    if (b && !b->removed) impl_->applyGravity(*b);
}

Vector3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
  checkLayer(layerA);
  checkLayer(layerB);
  // An unchanged setting returns before the refile request below, so repeating it costs nothing.
  if (layersCollide(layerA, layerB) == collide) return;
  // The matrix holds one bit mask per layer and is kept symmetric: for layers 3 and 8 this writes
  // bit 8 of row 3 and bit 3 of row 8. For a layer with itself both calls write the same bit.
  auto set = [&](int row, int column) {
    if (collide)
      impl_->layerMatrix[row] |= 1u << column;
    else
      impl_->layerMatrix[row] &= ~(1u << column);
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Only a flag is raised here, so changing many layer pairs in a row leaves a single request.
  impl_->refileAll = true;
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
  checkLayer(layerA);
  checkLayer(layerB);
  return (impl_->layerMatrix[layerA] >> layerB) & 1u;
}

// A zero step is refused as well, so a paused caller has to leave out the call.
void PhysicsWorld::step(float dt) {
  checkFinite(dt, "time step");
  if (dt <= 0) fail("time step must be positive");
  impl_->step(dt);
}

// The reference is to the world's own list and not a copy; a caller that needs the events beyond
// another step must copy them.
const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const {
  return impl_->events;
}

void PhysicsWorld::setReportStay(bool report) {
  impl_->reportStay = report;
}

void PhysicsWorld::setShapeReportsStay(ShapeId id, bool report) {
  impl_->shape(id).reportStay = report;
}

// Goes through the pairs the tracker holds as touching and wakes the body on the far side of each
// listed shape. With shapes {4} and a pair (4, 9), the body of shape 9 wakes. If both sides are
// listed, both bodies are woken.
void PhysicsWorld::wakeBodiesTouching(const std::vector<ShapeId>& shapes) {
  Impl& m = *impl_;
  auto gone = [&](uint32_t id) {
    // A binary search, so the caller must pass the shapes in ascending id order; in an unsorted
    // list some would be missed.
    return std::binary_search(shapes.begin(), shapes.end(), ShapeId{id});
  };
  auto wake = [&](const ShapeRecord& s) {
    // Static shapes have no body to wake, and kinematic ones are moved by their caller. The
    // argument true forces the active state and also restarts Bullet's sleep timer.
    if (s.body && !s.body->removed && !s.body->kinematic) s.body->rb->activate(true);
  };
  for (ContactTracker::Key key : m.tracker.touching()) {
    const uint32_t lower = ContactTracker::lower(key), higher = ContactTracker::higher(key);
    const bool goneLower = gone(lower), goneHigher = gone(higher);
    if (!goneLower && !goneHigher) continue;
    ShapeRecord* const* a = m.shapeById.find(lower);
    ShapeRecord* const* b = m.shapeById.find(higher);
    // A pair can name a shape whose record is gone. Trigger pairs hold nothing up, so they wake
    // nobody; steppedTrigger is asked because setShapeTrigger changes only the trigger field, and
    // the pair was recorded before that.
    if (!a || !b || (*a)->steppedTrigger || (*b)->steppedTrigger) continue;
    if (goneLower) wake(**b);
    if (goneHigher) wake(**a);
  }
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  const Impl& m = *impl_;
  Stats s;
  for (const auto& b : m.bodies) s.bodies += b && !b->removed;
  for (const auto& sh : m.shapes) s.shapes += sh && !sh->removed;
  // Capacity and not size, so that storage kept after removals shows up.
  s.bodySlots = m.bodies.capacity() + m.bodyById.capacity();
  s.shapeSlots = m.shapes.capacity() + m.shapeById.capacity();
  s.collisionObjects = std::size_t(m.world->getNumCollisionObjects());
  s.overlappingPairs = std::size_t(m.world->getPairCache()->getNumOverlappingPairs());
  s.manifolds = std::size_t(m.dispatcher.getNumManifolds());
  s.touchingPairs = m.tracker.touching().size();
  // A dirty body is left out, since its planar flag may not match its constraints until it is
  // rebuilt.
  for (const auto& b : m.bodies) s.planarBodies += b && !b->removed && b->planar && !b->dirty;
  // Work queued by the operations below and not yet carried out, as a sum over five queues.
  s.pending = m.bodiesToPurge.size() + m.shapesToPurge.size() + m.silenced.size() +
              m.dirtyBodies.size() + m.wokenStatics.size();
  return s;
}

// ---- Bodies ----

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
  // All of the description is checked before an id is used up. The body starts with an empty
  // placeholder shape and is queued as dirty; its real shapes come later through addShape or
  // setShapeBody.
  Pose pose = checkedPose(desc.pose);
  checkMass(desc.mass);
  checkNonNegative(desc.drag, "drag");
  checkNonNegative(desc.angularDrag, "angular drag");
  checkFinite(desc.velocity, "velocity");
  checkFinite(desc.angularVelocity, "angular velocity");

  // Body ids share a 32-bit filter word, in the bits from kBodyShift up, and the highest value is
  // never handed out. If the shift were 12, 20 bits would remain and the last id would be 1048574.
  if (impl_->nextBodyId >= (1u << (32 - filter::kBodyShift)) - 1) fail("too many bodies");
  auto record = std::make_unique<BodyRecord>();
  BodyRecord& b = *record;
  b.id = impl_->nextBodyId++;
  b.tag = desc.tag;
  b.mass = desc.mass;
  b.drag = desc.drag;
  b.angularDrag = desc.angularDrag;
  b.useGravity = desc.useGravity;
  b.kinematic = desc.isKinematic;
  b.enabled = desc.enabled;
  b.constraints = desc.constraints & kFreezeAll;

  // Without a motion state Bullet keeps the pose in the body's own world transform, which is why
  // it is set by hand below. Kinematic bodies get their real mass too, so that they have it when
  // they turn dynamic.
  btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, &b.emptyShape,
                                                b.inertiaPerMass * desc.mass);
  info.m_friction = kFriction;
  info.m_linearDamping = 0;  // drag is applied by the world itself
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserIndex(-1);
  // Without this flag Bullet would overwrite the body's gravity with the world's whenever it is
  // added to the world, and useGravity would be lost.
  b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  btTransform t = bt::toBt(pose);
  b.rb->setWorldTransform(t);
  // Both transforms start at the pose, because Bullet works out a kinematic body's velocity from
  // their difference. With no shapes yet there is no centre-of-mass offset to add, unlike in
  // setPose.
  b.rb->setInterpolationWorldTransform(t);
  // Constraints come before velocities, which are multiplied by the resulting factors: with
  // kFreezePositionY a start velocity of (1, 2, 3) becomes (1, 0, 3).
  impl_->applyConstraints(b);
  if (!b.kinematic) {
    b.rb->setLinearVelocity(bt::toBt(desc.velocity) * b.rb->getLinearFactor());
    b.rb->setAngularVelocity(bt::toBt(desc.angularVelocity) * b.rb->getAngularFactor());
  }
  // Raw pointers to the record stay valid when the list of bodies grows, because each record is
  // its own heap allocation.
  impl_->dirtyBodies.push_back(&b);
  impl_->bodyById.set(b.id, &b);
  impl_->bodies.push_back(std::move(record));
  return BodyId{b.id};
}

void PhysicsWorld::removeBody(BodyId id, ContactEnd end) {
  // The body's shapes outlive it: they become static shapes at the place where they are now.
  BodyRecord& b = impl_->body(id);
  // Read before anything is detached, while the body's transform and centre of mass still belong
  // together.
  btTransform pose = b.transform();
  std::vector<ShapeRecord*> shapes = b.shapes;
  // All parts are taken off before any is attached again, so none is put back while the old body
  // still holds others.
  for (ShapeRecord* s : shapes) {
    impl_->detach(*s);
    if (end == ContactEnd::Silent) impl_->silence(s->id);
  }
  b.shapes.clear();
  for (ShapeRecord* s : shapes) {
    s->body = nullptr;
    // The local pose becomes a world pose: a part at x = 2 on an unturned body at x = 10 ends up
    // at x = 12.
    s->pose = bt::toTl(pose * bt::toBt(s->pose));
    impl_->attach(*s);
  }
  if (b.inWorld) impl_->removeBodyFromWorld(b);
  // The record is only marked here and purged later; until then contains() tells it from a live
  // one by this flag.
  b.removed = true;
  impl_->bodiesToPurge.push_back(b.id);
}

bool PhysicsWorld::contains(BodyId id) const {
  BodyRecord* const* b = impl_->bodyById.find(id.value);
  return b && !(*b)->removed;
}

void PhysicsWorld::setBodyEnabled(BodyId id, bool enabled, ContactEnd end) {
  BodyRecord& b = impl_->body(id);
  // Asking for the present state does nothing at all: it neither wakes the body nor applies the
  // given ContactEnd.
  if (b.enabled == enabled) return;
  if (!enabled) {
    for (ShapeRecord* s : b.shapes) {
      // Parts with a collision object of their own are not in the body's compound, so they have to
      // leave the world one by one.
      impl_->removeOwnObject(*s);
      if (end == ContactEnd::Silent) impl_->silence(s->id);
    }
    if (b.inWorld) impl_->removeBodyFromWorld(b);
    b.enabled = false;
  } else {
    b.enabled = true;
    for (ShapeRecord* s : b.shapes) {
      // Takes back a silencing queued by an earlier disable, which must not apply to a shape that
      // is live again.
      std::erase(impl_->silenced, s->id);
      // A shape that was disabled on its own stays out when its body returns.
      if (s->enabled && s->hasOwnObject()) impl_->addOwnObject(*s);
    }
    // A dirty body is not added here, as it is still waiting in dirtyBodies to be rebuilt.
    if (!b.dirty) impl_->addBodyToWorld(b);
    b.rb->activate(true);
  }
}

bool PhysicsWorld::bodyEnabled(BodyId id) const {
  return impl_->body(id).enabled;
}

uint64_t PhysicsWorld::bodyTag(BodyId id) const {
  return impl_->body(id).tag;
}

std::vector<ShapeId> PhysicsWorld::bodyShapes(BodyId id) const {
  std::vector<ShapeId> ids;
  for (const ShapeRecord* s : impl_->body(id).shapes) ids.push_back(ShapeId{s->id});
  return ids;
}

Pose PhysicsWorld::pose(BodyId id) {
  return bt::toTl(impl_->body(id).transform());
}

// Gives the position of pose() without working out a rotation. Bullet keeps a body's transform at
// its centre of mass, so the offset is taken back in the body's frame: origin (5, 3, 0), unturned,
// with com (0, 1, 0) gives (5, 2, 0).
Vector3 PhysicsWorld::position(BodyId id) {
  const BodyRecord& b = impl_->body(id);
  const btTransform& t = b.rb->getWorldTransform();
  if (b.com == vec::zero) return bt::toTl(t.getOrigin());
  return bt::toTl(t * bt::toBt(-b.com));
}

void PhysicsWorld::setPose(BodyId id, const Pose& pose) {
  BodyRecord& b = impl_->body(id);
  // The caller's pose is that of the body's frame, while Bullet wants the centre of mass. At (5,
  // 2, 0), turned 90 degrees about Z, with com (0, 1, 0), Bullet's origin becomes (4, 2, 0).
  btTransform t =
      bt::toBt(checkedPose(pose)) * btTransform(btQuaternion::getIdentity(), bt::toBt(b.com));
  // The world inertia follows from the orientation alone, and every other change of either
  // (Bullet's own steps, a rebuild, new mass) works it out anew: a body carried along
  // without turning, as a crowd's units are, keeps it.
  const bool turned = !sameBits(t.getBasis(), b.rb->getWorldTransform().getBasis());
  b.rb->setWorldTransform(t);
  // Moving the interpolation transform along makes this a teleport: Bullet sees no distance
  // travelled. The body's velocity is not touched.
  b.rb->setInterpolationWorldTransform(t);
  if (turned) b.rb->updateInertiaTensor();
  // The broadphase catches up in the next step, or in a query that needs it before.
  if (b.inWorld) impl_->moved(*b.rb, b.boundsStale);
  impl_->syncTriggers(b, true);
  b.rb->activate(true);
}

void PhysicsWorld::movePose(BodyId id, const Pose& pose) {
  BodyRecord& b = impl_->body(id);
  // Only kinematic bodies travel; others are teleported. A kinematic body moved 0.1 m before a
  // step of 0.02 s gets 5 m/s, which it passes on to what it touches. Of several calls before one
  // step, the last target counts.
  if (!b.kinematic) return setPose(id, pose);
  btTransform t =
      bt::toBt(checkedPose(pose)) * btTransform(btQuaternion::getIdentity(), bt::toBt(b.com));
  // The interpolation transform keeps the last step's pose; Bullet turns the difference
  // into the kinematic body's velocity for the next step.
  b.rb->setWorldTransform(t);
  if (b.inWorld) impl_->moved(*b.rb, b.boundsStale);
  impl_->syncTriggers(b, true);
}

Vector3 PhysicsWorld::centerOfMass(BodyId id) {
  BodyRecord& b = impl_->body(id);
  // Shape changes may still be waiting, and they shift the centre of mass, so the body is brought
  // up to date before it is read.
  impl_->ensureBuilt(b);
  return bt::toTl(b.rb->getWorldTransform().getOrigin());
}

Vector3 PhysicsWorld::velocity(BodyId id) {
  return bt::toTl(impl_->body(id).rb->getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, Vector3 velocity) {
  checkFinite(velocity, "velocity");
  BodyRecord& b = impl_->body(id);
  // Bullet derives a kinematic body's velocity from its moves, so a value set here is ignored. A
  // value that is not finite throws all the same.
  if (b.kinematic) return;
  b.rb->setLinearVelocity(bt::toBt(velocity) * b.rb->getLinearFactor());
  // A sleeping body is not moved by Bullet, whatever its velocity, until it is activated.
  b.rb->activate(true);
}

Vector3 PhysicsWorld::angularVelocity(BodyId id) {
  return bt::toTl(impl_->body(id).rb->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vector3 angularVelocity) {
  checkFinite(angularVelocity, "angular velocity");
  BodyRecord& b = impl_->body(id);
  if (b.kinematic) return;
  b.rb->setAngularVelocity(bt::toBt(angularVelocity) * b.rb->getAngularFactor());
  b.rb->activate(true);
}

float PhysicsWorld::mass(BodyId id) const {
  return impl_->body(id).mass;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  checkMass(mass);
  BodyRecord& b = impl_->body(id);
  b.mass = mass;
  // For a dirty body the record is enough, since mass and inertia are applied when it is rebuilt.
  if (!b.dirty) impl_->applyMass(b);
}

float PhysicsWorld::drag(BodyId id) const {
  return impl_->body(id).drag;
}

void PhysicsWorld::setDrag(BodyId id, float drag) {
  checkNonNegative(drag, "drag");
  // Nothing goes to Bullet: its own damping is zero from createBody on, and the world works from
  // this field.
  impl_->body(id).drag = drag;
}

float PhysicsWorld::angularDrag(BodyId id) const {
  return impl_->body(id).angularDrag;
}

void PhysicsWorld::setAngularDrag(BodyId id, float angularDrag) {
  checkNonNegative(angularDrag, "angular drag");
  impl_->body(id).angularDrag = angularDrag;
}

bool PhysicsWorld::useGravity(BodyId id) const {
  return impl_->body(id).useGravity;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
  BodyRecord& b = impl_->body(id);
  b.useGravity = useGravity;
  impl_->applyGravity(b);
  // A body asleep in mid-air would otherwise go on hanging there after gravity is switched on.
  b.rb->activate(true);
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  return impl_->body(id).kinematic;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  BodyRecord& b = impl_->body(id);
  if (b.kinematic == kinematic) return;
  b.kinematic = kinematic;
  // Motion from its time as a dynamic body must not linger in one that now moves only when told
  // to.
  if (kinematic) {
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  // Bullet files kinematic and dynamic bodies differently: the body goes out and back in.
  impl_->markDirty(b);
}

uint32_t PhysicsWorld::constraints(BodyId id) const {
  return impl_->body(id).constraints;
}

void PhysicsWorld::setConstraints(BodyId id, uint32_t constraints) {
  BodyRecord& b = impl_->body(id);
  // Bits that are no freeze flags are dropped: 7 becomes 6, which is X and Y position.
  b.constraints = constraints & kFreezeAll;
  impl_->applyConstraints(b);
  // Becoming planar or ceasing to be changes which pairs Bullet may keep: re-filed.
  if (!b.dirty && b.planar != isPlanar(b)) impl_->markDirty(b);
  b.rb->activate(true);
}

bool PhysicsWorld::isSleeping(BodyId id) {
  // A body that Bullet has only marked as ready for sleep still counts as awake.
  return impl_->body(id).rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wakeUp(BodyId id) {
  impl_->body(id).rb->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vector3 force, ForceMode mode) {
  checkFinite(force, "force");
  impl_->applyForce(impl_->body(id), force, mode);
}

void PhysicsWorld::addTorque(BodyId id, Vector3 torque, ForceMode mode) {
  checkFinite(torque, "torque");
  BodyRecord& b = impl_->body(id);
  // Kinematic and disabled bodies ignore torque and are not woken by it.
  if (b.kinematic || !b.enabled) return;
  // The inertia used below must be that of the body's present shapes.
  impl_->ensureBuilt(b);
  btVector3 t = bt::toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b.rb->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // The inertia tensor in world axes; a part Bullet treats as infinitely hard to turn
      // (zero inverse) takes no torque.
      const btVector3& inv = b.rb->getInvInertiaDiagLocal();
      btVector3 inertia(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                        inv.z() != 0 ? 1 / inv.z() : 0);
      const btMatrix3x3& r = b.rb->getWorldTransform().getBasis();
      // Multiplies by the world inertia, so that Bullet's own multiplication by its inverse gives
      // back the wanted acceleration. Unturned, with inverse inertia (0.5, 0.25, 1), a request of
      // (1, 1, 1) is applied as the torque (2, 4, 1).
      b.rb->applyTorque(r.scaled(inertia) * r.transpose() * t);
      break;
    }
    case ForceMode::Impulse:
      b.rb->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // Added directly, so mass and shape have no say; the factor keeps frozen axes still, as the
      // torque calls do inside Bullet.
      b.rb->setAngularVelocity(b.rb->getAngularVelocity() + t * b.rb->getAngularFactor());
      break;
  }
  b.rb->activate(true);
}

void PhysicsWorld::addExplosionForce(BodyId id, float force, Vector3 centre, float radius,
                                     float upwardsModifier, ForceMode mode) {
  checkFinite(force, "explosion force");
  checkFinite(centre, "explosion centre");
  checkNonNegative(radius, "explosion radius");
  checkFinite(upwardsModifier, "upwards modifier");
  BodyRecord& b = impl_->body(id);
  if (b.kinematic || !b.enabled) return;
  // The push is measured from and applied at the centre of mass, and the parts' sizes play no
  // role: a large body whose centre lies outside the radius feels nothing.
  Vector3 target = centerOfMass(id);
  float distance = vec::distance(target, centre);
  float falloff = 1;
  // A radius of zero means no limit and no falloff: the full force acts at every distance.
  if (radius > 0) {
    if (distance >= radius) return;
    falloff = 1 - distance / radius;
  }
  // The modifier lowers the centre for the direction only; the falloff keeps the true distance.
  // Force 100, radius 6, centre at the origin, target (3, 0, 0) and modifier 4 give falloff 0.5,
  // direction (0.6, 0.8, 0) and a push of (30, 40, 0).
  Vector3 direction = vec::normalized(target - (centre - Vector3(0, upwardsModifier, 0)));
  // A body exactly at the lowered centre has no direction away from it and is pushed straight up.
  if (direction == vec::zero) direction = vec::up;
  impl_->applyForce(b, direction * (force * falloff), mode);
}

// ---- Shapes ----

ShapeId PhysicsWorld::addShape(const ShapeDesc& desc, BodyId bodyId) {
  checkGeometry(desc.geometry);
  Pose pose = checkedPose(desc.pose);
  checkLayer(desc.layer);
  // An id that names nothing makes a static shape, whose pose is then read as a world pose.
  BodyRecord* b = bodyId.valid() ? &impl_->body(bodyId) : nullptr;

  auto record = std::make_unique<ShapeRecord>();
  ShapeRecord& s = *record;
  // The highest value means "no shape" and must not be handed out as an id.
  if (impl_->nextShapeId == ShapeId::kNone) fail("too many shapes");
  s.id = impl_->nextShapeId++;
  s.tag = desc.tag;
  s.body = b;
  s.geometry = desc.geometry;
  s.pose = pose;
  s.trigger = desc.isTrigger;
  s.steppedTrigger = desc.isTrigger;
  s.layer = desc.layer;
  s.enabled = desc.enabled;
  // A pointer to the shared matrix, so that later setLayerCollision calls are seen without
  // touching each shape.
  s.layers = &impl_->layerMatrix;
  s.btShape = makeBulletShape(s.geometry);
  // These let code that holds only a Bullet shape find its record and id; the magic number marks
  // the user pointer as one to a ShapeRecord.
  s.btShape->setUserPointer(&s);
  s.btShape->setUserIndex(int(s.id));
  s.btShape->setUserIndex2(ShapeRecord::kMagic);
  impl_->shapeById.set(s.id, &s);
  impl_->shapes.push_back(std::move(record));
  // New ids are higher than all earlier ones, so appending keeps the body's list sorted by id.
  if (b) b->shapes.push_back(&s);
  // Comes last, once the body, pose, flags and Bullet shape it works from are filled in.
  impl_->attach(s);
  return ShapeId{s.id};
}

void PhysicsWorld::removeShape(ShapeId id, ContactEnd end) {
  ShapeRecord& s = impl_->shape(id);
  // Detached while the record still names its body and is still in that body's list.
  impl_->detach(s);
  if (s.body) std::erase(s.body->shapes, &s);
  if (end == ContactEnd::Silent) impl_->silence(s.id);
  s.removed = true;
  impl_->shapesToPurge.push_back(s.id);
}

bool PhysicsWorld::contains(ShapeId id) const {
  ShapeRecord* const* s = impl_->shapeById.find(id.value);
  return s && !(*s)->removed;
}

void PhysicsWorld::setShapeEnabled(ShapeId id, bool enabled, ContactEnd end) {
  ShapeRecord& s = impl_->shape(id);
  if (s.enabled == enabled) return;
  if (!enabled) {
    // Detaching happens while the flag still says enabled, and attaching below after it says so
    // again, so both see the shape as it is in the world.
    impl_->detach(s);
    s.enabled = false;
    if (end == ContactEnd::Silent) impl_->silence(s.id);
  } else {
    s.enabled = true;
    std::erase(impl_->silenced, s.id);
    impl_->attach(s);
  }
}

bool PhysicsWorld::shapeEnabled(ShapeId id) const {
  return impl_->shape(id).enabled;
}

void PhysicsWorld::setShapeLayer(ShapeId id, int layer) {
  checkLayer(layer);
  ShapeRecord& s = impl_->shape(id);
  if (s.layer == layer) return;
  // The layer decides which pairs the shape may form, so it leaves under the old layer and enters
  // under the new one.
  impl_->detach(s);
  s.layer = layer;
  impl_->attach(s);
}

int PhysicsWorld::shapeLayer(ShapeId id) const {
  return impl_->shape(id).layer;
}

void PhysicsWorld::setShapeTrigger(ShapeId id, bool isTrigger) {
  ShapeRecord& s = impl_->shape(id);
  if (s.trigger == isTrigger) return;
  // Noted for the next step, as this turns existing contacts from collision into trigger contacts
  // or back; steppedTrigger keeps the old kind meanwhile.
  impl_->retriggered.push_back(s.id);
  // On a body, a solid shape is part of the compound while a trigger has its own object, so it
  // must be taken out under the old kind before the flag flips.
  impl_->detach(s);
  s.trigger = isTrigger;
  impl_->attach(s);
}

bool PhysicsWorld::isTrigger(ShapeId id) const {
  return impl_->shape(id).trigger;
}

void PhysicsWorld::setShapeGeometry(ShapeId id, const ShapeGeometry& geometry) {
  checkGeometry(geometry);
  ShapeRecord& s = impl_->shape(id);
  // The assignment below destroys the old Bullet shape, so nothing in Bullet's world may still
  // point to it.
  impl_->detach(s);
  s.geometry = geometry;
  s.btShape = makeBulletShape(geometry);
  s.btShape->setUserPointer(&s);
  s.btShape->setUserIndex(int(s.id));
  s.btShape->setUserIndex2(ShapeRecord::kMagic);
  // An existing collision object is kept and pointed at the new shape before it goes back in.
  if (s.object) s.object->setCollisionShape(s.btShape.get());
  impl_->attach(s);
}

ShapeGeometry PhysicsWorld::shapeGeometry(ShapeId id) const {
  return impl_->shape(id).geometry;
}

void PhysicsWorld::setShapePose(ShapeId id, const Pose& pose) {
  Pose checked = checkedPose(pose);
  ShapeRecord& s = impl_->shape(id);
  if (!s.hasOwnObject()) {
    // A solid part of a body: the compound and the centre of mass change.
    impl_->detach(s);
    s.pose = checked;
    impl_->attach(s);
    return;
  }
  // A static shape or a trigger is moved in place, with no detaching. Outside the world only the
  // pose is recorded.
  s.pose = checked;
  if (s.inWorld) {
    impl_->placeOwnObject(s);
    impl_->moved(*s.object, s.boundsStale);
    // Bodies asleep on a static shape would not notice that it moved away.
    if (!s.body) impl_->wakeStatic(*s.object);
  }
}

Pose PhysicsWorld::shapeLocalPose(ShapeId id) const {
  return impl_->shape(id).pose;
}

void PhysicsWorld::setShapeBody(ShapeId id, BodyId bodyId, const Pose& pose) {
  // The pose is relative to the new body, or in the world when the id names none; the old pose is
  // not converted. Everything is checked before the shape leaves its present body.
  Pose checked = checkedPose(pose);
  ShapeRecord& s = impl_->shape(id);
  BodyRecord* b = bodyId.valid() ? &impl_->body(bodyId) : nullptr;
  impl_->detach(s);
  if (s.body) std::erase(s.body->shapes, &s);
  s.body = b;
  s.pose = checked;
  // A shape that moves here may be older than those already on the body, so appending it could
  // break the id order.
  if (b) insertById(b->shapes, &s);
  impl_->attach(s);
}

BodyId PhysicsWorld::shapeBody(ShapeId id) const {
  const ShapeRecord& s = impl_->shape(id);
  return s.body ? BodyId{s.body->id} : BodyId{};
}

uint64_t PhysicsWorld::shapeTag(ShapeId id) const {
  return impl_->shape(id).tag;
}

Pose PhysicsWorld::shapeWorldPose(ShapeId id) {
  const ShapeRecord& s = impl_->shape(id);
  // For a static shape the stored pose is already the world pose.
  if (!s.body) return s.pose;
  return bt::toTl(s.body->transform() * bt::toBt(s.pose));
}

}  // namespace tl
