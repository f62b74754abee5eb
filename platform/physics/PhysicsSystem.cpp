// PhysicsSystem's bookkeeping: entries for bodies and colliders, which body a collider
// belongs to, settings and queries. The step itself is in PhysicsSync.cpp, contact
// callbacks in PhysicsContacts.cpp.
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsSystemDetail.h"

namespace tl {

using namespace physics_detail;

namespace {

// Keeps a table entry for each Rigidbody and Collider known to the backend and ties colliders to
// the nearest body above them. A component stores its backend id, an index maps that id to a table
// position, and the lookup checks pointer and handle before trusting it. Destroying a component
// leaves a dead slot, which is dropped at the start of the next transform sync. Shapes that go
// away or change are gathered so that sleeping bodies touching them can be woken before the step.
// Queries check their arguments, ask the backend and turn shape ids back into colliders.
bool validLayer(int layer) {
  return layer >= 0 && layer < PhysicsWorld::kLayerCount;
}

// Whether the collider goes with this teardown: it, or its object or a parent of it, is
// being destroyed (a scene unload marks only the roots).
bool going(const Collider& collider) {
  if (collider.destroyRequested()) return true;
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    if (t->gameObject().destroyRequested()) return true;
  return false;
}

// The skip argument lets destroyBody pass over the body being torn down, whether or not it is
// already marked as destroyed.
Rigidbody* firstLiveBody(const GameObject& object, const Rigidbody* skip) {
  for (const auto& c : object.components())
    if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb != skip && !rb->destroyRequested())
      return rb;
  return nullptr;
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::current() {
  // Without a current world there is no system, so callers must be ready for null.
  World* w = World::current();
  return w ? &w->system<PhysicsSystem>() : nullptr;
}

// ---- settings --------------------------------------------------------------------------

void PhysicsSystem::setGravity(Vector3 gravity) {
  // A bad value is logged and the previous gravity stays in force.
  if (!finite(gravity)) {
    Debug::logError("Physics gravity must be finite.");
    return;
  }
  physics_.setGravity(gravity);
}

void PhysicsSystem::setLayerCollision(int layerA, int layerB, bool collide) {
  if (!validLayer(layerA) || !validLayer(layerB)) {
    Debug::logError(
        fmt::format("Layer numbers must be between 0 and 31 (got {} and {}).", layerA, layerB));
    return;
  }
  physics_.setLayerCollision(layerA, layerB, collide);
}

bool PhysicsSystem::layersCollide(int layerA, int layerB) const {
  // Unlike the setter, an invalid layer gives false without a log message.
  if (!validLayer(layerA) || !validLayer(layerB)) return false;
  return physics_.layersCollide(layerA, layerB);
}

PhysicsSystem::Stats PhysicsSystem::stats() const {
  Stats s;
  // Both entry counts include dead slots until the next compact.
  s.bodyEntries = bodies_.size();
  s.colliderEntries = colliders_.size();
  s.indexSlots = bodyIndex_.capacity() + colliderIndex_.capacity();
  s.backend = physics_.stats();
  return s;
}

// ---- entries ---------------------------------------------------------------------------

PhysicsSystem::BodyEntry* PhysicsSystem::bodyEntry(BodyId id) {
  // The pointer returned is good only until the table grows or is compacted; code that may create
  // a body must keep the id and look it up again.
  const std::int32_t* i = id.valid() ? bodyIndex_.find(id.value) : nullptr;
  return i ? &bodies_[static_cast<std::size_t>(*i)] : nullptr;
}

PhysicsSystem::ColliderEntry* PhysicsSystem::colliderEntry(ShapeId id) {
  const std::int32_t* i = id.valid() ? colliderIndex_.find(id.value) : nullptr;
  return i ? &colliders_[static_cast<std::size_t>(*i)] : nullptr;
}

// A component copied by instantiate carries its original's id: the handle tells them apart.
const PhysicsSystem::BodyEntry* PhysicsSystem::entry(const Rigidbody& rb) const {
  return const_cast<PhysicsSystem*>(this)->entry(rb);
}

PhysicsSystem::BodyEntry* PhysicsSystem::entry(const Rigidbody& rb) {
  // The stored id is signed, with -1 for none, so its range is checked before it is narrowed to 32
  // bits.
  if (rb.bodyId_ < 0 || rb.bodyId_ >= static_cast<std::int64_t>(BodyId::kNone)) return nullptr;
  BodyEntry* b = bodyEntry(BodyId{static_cast<std::uint32_t>(rb.bodyId_)});
  return b && b->rb == &rb && b->handle == rb.handle() ? b : nullptr;
}

const PhysicsSystem::ColliderEntry* PhysicsSystem::entry(const Collider& collider) const {
  return const_cast<PhysicsSystem*>(this)->entry(collider);
}

PhysicsSystem::ColliderEntry* PhysicsSystem::entry(const Collider& collider) {
  if (collider.shapeId_ < 0 || collider.shapeId_ >= static_cast<std::int64_t>(ShapeId::kNone))
    return nullptr;
  ColliderEntry* c = colliderEntry(ShapeId{static_cast<std::uint32_t>(collider.shapeId_)});
  return c && c->collider == &collider && c->handle == collider.handle() ? c : nullptr;
}

BodyId PhysicsSystem::bodyOf(const Rigidbody& rb) const {
  const BodyEntry* b = entry(rb);
  // A component without an entry gives an invalid id rather than an error.
  return b ? b->id : BodyId{};
}

Rigidbody* PhysicsSystem::ownerOf(const Collider& collider) const {
  const ColliderEntry* c = entry(collider);
  if (!c) return nullptr;
  // A static collider has an invalid owner id, for which the lookup gives null.
  const BodyEntry* b = const_cast<PhysicsSystem*>(this)->bodyEntry(c->owner);
  return b ? b->rb : nullptr;
}

// Cuts the links at once but leaves the slot in place, so the positions of other entries stay
// valid until compact. The id itself remains readable in the dead entry.
void PhysicsSystem::freeBody(BodyEntry& b) {
  bodyIndex_.erase(b.id.value);
  b.rb->bodyId_ = -1;
  b.rb = nullptr;
  ++deadEntries_;
}

// The backend shape is not touched here; callers remove it first.
void PhysicsSystem::freeCollider(ColliderEntry& c) {
  colliderIndex_.erase(c.id.value);
  c.collider->shapeId_ = -1;
  c.collider = nullptr;
  ++deadEntries_;
}

// Drops dead entries, keeping creation order. Only between steps: callbacks and queries
// may hold entry indices.
void PhysicsSystem::compact() {
  if (deadEntries_ == 0) return;
  deadEntries_ = 0;
  std::erase_if(bodies_, [](const BodyEntry& b) { return b.rb == nullptr; });
  std::erase_if(colliders_, [](const ColliderEntry& c) { return c.collider == nullptr; });
  // Erasing shifts the entries behind a dead one: if the second of three goes, the third moves
  // from position 2 to 1, and its index must follow.
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    bodyIndex_.set(bodies_[i].id.value, static_cast<std::int32_t>(i));
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    colliderIndex_.set(colliders_[i].id.value, static_cast<std::int32_t>(i));
}

// ---- bodies ----------------------------------------------------------------------------

PhysicsSystem::BodyEntry& PhysicsSystem::createBody(Rigidbody& rb, bool enabled) {
  // Builds the entry, registers it, and only then sends the fields and takes over the colliders
  // below. With enabled false it serves a collider that needs its body before that body's own
  // enable has run.
  BodyEntry b;
  b.rb = &rb;
  b.handle = rb.handle();
  b.transform = &rb.transform();
  Pose pose = worldPose(*b.transform);
  if (!finite(pose)) {
    Debug::logError(about("Rigidbody", rb.gameObject(),
                          "the object's pose is not finite; the body starts at the origin."));
    b.badPoseLogged = true;
    // The origin is also stored as the pose last seen, so a later finite pose elsewhere counts as
    // a change and is sent.
    pose = Pose{};
  }
  BodyDesc desc;
  desc.pose = pose;
  desc.enabled = enabled;
  // One bad component discards the whole starting velocity.
  desc.velocity = finite(rb.velocity_) ? rb.velocity_ : vec::zero;
  b.id = physics_.createBody(desc);
  b.enabled = enabled;
  b.seen = pose;
  b.written = pose;
  // The size before the push is the position the new entry will get.
  bodyIndex_.set(b.id.value, static_cast<std::int32_t>(bodies_.size()));
  bodies_.push_back(b);
  rb.bodyId_ = b.id.value;
  BodyEntry& made = bodies_.back();
  // Forced, because the entry's remembered values are only defaults and have not been sent.
  applyBodyFields(made, true);
  // Adopting changes the owner of existing colliders and adds no body, so the reference to the new
  // entry stays valid.
  adoptColliders(made);
  return made;
}

void PhysicsSystem::enableBody(Rigidbody& rb) {
  BodyEntry* b = entry(rb);
  if (!b) {
    createBody(rb, true);
    return;
  }
  if (b->enabled) return;
  b->enabled = true;
  physics_.setBodyEnabled(b->id, true);
  // syncTransforms skips disabled bodies, so whatever changed in the meantime is sent now.
  syncBody(*b);
}

void PhysicsSystem::disableBody(Rigidbody& rb) {
  BodyEntry* b = entry(rb);
  if (!b || !b->enabled) return;
  // The shapes are noted while they still belong to the body, so that whatever rested on them is
  // woken before the next step.
  for (ShapeId shape : physics_.bodyShapes(b->id)) vanished(shape);
  b->enabled = false;
  b->moved = false;
  // The entry and its backend id are kept, so enabling again does not create a second body.
  physics_.setBodyEnabled(b->id, false, ContactEnd::Silent);
}

void PhysicsSystem::destroyBody(Rigidbody& rb) {
  BodyEntry* b = entry(rb);
  if (!b) return;
  // Only the id is used from here on: finding a new owner may create a body and grow the table,
  // which would leave b dangling.
  const BodyId id = b->id;
  // Colliders that stay behind go to the next body up, or become static.
  for (ShapeId shape : physics_.bodyShapes(id)) {
    ColliderEntry* c = colliderEntry(shape);
    if (!c) continue;
    // A collider that is going down too is removed now instead of being given a new owner for a
    // moment.
    if (going(*c->collider)) {
      vanished(shape);
      physics_.removeShape(shape, ContactEnd::Silent);
      freeCollider(*c);
      continue;
    }
    const BodyId owner = resolveOwner(*c->collider, &rb);
    // If resolveOwner had to create the new body, that body may already have adopted this
    // collider; setting the same owner again does nothing.
    setOwner(*colliderEntry(shape), owner);
  }
  physics_.removeBody(id, ContactEnd::Silent);
  // Looked up afresh because the table may have grown during the loop.
  freeBody(*bodyEntry(id));
}

void PhysicsSystem::bodyFieldsChanged(Rigidbody& rb) {
  // Sends changed fields without waiting for the next sync; a component with no entry yet gets
  // them from createBody.
  if (BodyEntry* b = entry(rb)) applyBodyFields(*b, false);
}

void PhysicsSystem::moveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
  BodyEntry* b = entry(rb);
  if (!b) return;
  if ((position && !finite(*position)) || (rotation && !finite(*rotation))) {
    Debug::logError(
        about("Rigidbody", rb.gameObject(), "MovePosition/MoveRotation needs a finite pose."));
    return;
  }
  // Switching to kinematic cancels a waiting move, so a fresh change of mode has to be applied
  // before the new target is set.
  applyBodyFields(*b, false);
  // The first call since the last write-back starts from the backend's pose and later ones add to
  // the same target, so setting a position and then a rotation keeps both.
  if (!b->moved) b->moveTarget = physics_.pose(b->id);
  if (position) b->moveTarget.position = *position;
  if (rotation) b->moveTarget.rotation = *rotation;
  physics_.movePose(b->id, b->moveTarget);
  b->moved = true;
}

// ---- colliders -------------------------------------------------------------------------

// The nearest Rigidbody on the collider's object or a parent, given a body if it has none
// yet (its own enable will switch it on).
BodyId PhysicsSystem::resolveOwner(const Collider& collider, const Rigidbody* skip) {
  // The search starts at the collider's own object, so a body there wins over any parent's.
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    if (Rigidbody* rb = firstLiveBody(t->gameObject(), skip)) {
      if (BodyEntry* b = entry(*rb)) return b->id;
      // This can grow the body table and change the owner of existing colliders, including the one
      // asked about.
      return createBody(*rb, false).id;
    }
  }
  // No body up to the root means that the collider is static.
  return BodyId{};
}

// The pose of the collider's shape: in the world when static, else relative to its body,
// built from local poses only so that it stays bit for bit the same while the body moves.
bool PhysicsSystem::shapePose(const ColliderEntry& c, Pose& out) const {
  // On failure the output is left untouched and the caller chooses what to use instead.
  if (!c.owner.valid()) {
    Pose p = worldPose(*c.transform);
    if (!finite(p)) return false;
    out = p;
    return true;
  }
  if (c.ownerOnSameObject) {
    // The shape sits exactly at its body's origin, so no transform has to be read.
    out = Pose{};
    return true;
  }
  const BodyEntry* b = const_cast<PhysicsSystem*>(this)->bodyEntry(c.owner);
  if (!b) return false;
  Vector3 position = vec::zero;
  Quaternion rotation = rot::identity;
  const Transform* t = c.transform;
  for (; t && t != b->transform; t = t->parent()) {
    // Each level scales, turns and shifts the offset gathered so far. A collider at local (1, 0,
    // 0) under a parent at (0, 3, 0) with scale 2 and no rotation ends at (2, 3, 0).
    position = t->localPosition() + rot::rotate(t->localRotation(), t->localScale() * position);
    rotation = t->localRotation() * rotation;
  }
  if (!t) return false;  // no longer below its body
  // The loop stops before the body's own transform, and a pose carries no scale, so the body's
  // world scale is applied to the offset here. With a scale of 2, (2, 3, 0) becomes (4, 6, 0).
  Pose p{b->transform->lossyScale() * position, rotation};
  if (!finite(p)) return false;
  out = p;
  return true;
}

void PhysicsSystem::setOwner(ColliderEntry& c, BodyId owner) {
  // Only a change of owner is handled here; a new pose under the same owner is left to
  // syncCollider.
  if (c.owner == owner) return;
  c.owner = owner;
  ++ownerChanges_;
  const BodyEntry* b = bodyEntry(owner);
  // Must be set before shapePose is called, which reads it.
  c.ownerOnSameObject = b && b->transform == c.transform;
  Pose pose;
  if (!shapePose(c, pose)) pose = c.owner.valid() ? Pose{} : c.pose;
  c.pose = pose;
  // Owner and pose go together, because the pose is relative to the body or to the world depending
  // on the owner.
  physics_.setShapeBody(c.id, owner, pose);
}

void PhysicsSystem::adoptColliders(BodyEntry& body) {
  adoptBelow(*body.transform, body);
}

// Walks down the tree and hands each registered collider to the body, stopping at objects with
// another live Rigidbody. On the body's own object this also means that, of several Rigidbodies,
// only the first live one adopts.
void PhysicsSystem::adoptBelow(Transform& t, BodyEntry& body) {
  GameObject& object = t.gameObject();
  Rigidbody* nearest = firstLiveBody(object, nullptr);
  if (nearest && nearest != body.rb) return;  // that part of the tree has its own body
  // Colliders that were not yet enabled have no entry and are passed over; they look for their
  // owner when they are enabled.
  for (const auto& component : object.components())
    if (auto* collider = dynamic_cast<Collider*>(component.get()))
      if (ColliderEntry* c = entry(*collider)) setOwner(*c, body.id);
  for (Transform* child : t.children()) adoptBelow(*child, body);
}

// Revives a disabled entry or makes a new one. Either way the owner is settled first, since that
// step may create a body.
void PhysicsSystem::enableCollider(Collider& collider) {
  if (ColliderEntry* existing = entry(collider)) {
    if (existing->enabled) return;
    const ShapeId id = existing->id;
    const BodyId owner = resolveOwner(collider, nullptr);
    // The entry is fetched again by id because resolving the owner may have run adoption over this
    // collider.
    ColliderEntry& c = *colliderEntry(id);
    c.parent = c.transform->parent();
    setOwner(c, owner);
    // Fields, layer and pose may have changed while the shape was off, so they are brought up to
    // date before the backend switches it on.
    syncCollider(c);
    c.enabled = true;
    physics_.setShapeEnabled(id, true);
    return;
  }
  // The collider has no entry at this point, so a body created here cannot adopt it, and the owner
  // is filled in by hand below.
  const BodyId owner = resolveOwner(collider, nullptr);
  ColliderEntry c;
  c.collider = &collider;
  c.handle = collider.handle();
  c.transform = &collider.transform();
  c.parent = c.transform->parent();
  c.owner = owner;
  const BodyEntry* b = bodyEntry(owner);
  c.ownerOnSameObject = b && b->transform == c.transform;
  c.enabled = true;
  // A new shape needs some valid layer, so one out of range is moved to the nearest end; later
  // changes to an invalid layer are ignored by syncCollider.
  c.layer = std::clamp(collider.gameObject().layer(), 0, PhysicsWorld::kLayerCount - 1);
  c.trigger = collider.isTrigger_;
  c.geometry = clamped(collider.scaledGeometry());
  if (!shapePose(c, c.pose)) c.pose = Pose{};
  ShapeDesc desc;
  desc.geometry = c.geometry;
  desc.pose = c.pose;
  desc.isTrigger = c.trigger;
  desc.layer = c.layer;
  c.id = physics_.addShape(desc, owner);
  colliderIndex_.set(c.id.value, static_cast<std::int32_t>(colliders_.size()));
  colliders_.push_back(c);
  // From here on the lookup by component succeeds, which is why it follows the push.
  collider.shapeId_ = c.id.value;
}

void PhysicsSystem::disableCollider(Collider& collider) {
  ColliderEntry* c = entry(collider);
  if (!c || !c->enabled) return;
  c->enabled = false;
  // Noted before the backend drops the contact, since a body asleep on this shape would otherwise
  // stay in mid-air.
  vanished(c->id);
  physics_.setShapeEnabled(c->id, false, ContactEnd::Silent);
}

void PhysicsSystem::destroyCollider(Collider& collider) {
  ColliderEntry* c = entry(collider);
  if (!c) return;
  // A disabled collider may be noted a second time here; the list accepts repeats.
  vanished(c->id);
  physics_.removeShape(c->id, ContactEnd::Silent);
  freeCollider(*c);
}

void PhysicsSystem::vanished(ShapeId shape) {
  // Only collects; the waking is done once per step, however many shapes went.
  vanished_.push_back(shape);
}

// Bullet leaves a sleeping body asleep when what it rests on goes away; the last step's
// contacts tell which bodies touched the shapes that went.
void PhysicsSystem::wakeTouching() {
  if (vanished_.empty()) return;
  // The backend receives the ids in ascending order, with repeats left in.
  std::sort(vanished_.begin(), vanished_.end());
  physics_.wakeBodiesTouching(vanished_);
  vanished_.clear();
}

void PhysicsSystem::colliderFieldsChanged(Collider& collider) {
  // The change is applied at once, so a query made before the next step already works with the new
  // shape.
  if (ColliderEntry* c = entry(collider)) syncCollider(*c);
}

void PhysicsSystem::componentDestroyed(Component& component) {
  // Raised for components of every type, not just physics ones.
  ++componentEpoch_;
  if (auto* collider = dynamic_cast<Collider*>(&component))
    destroyCollider(*collider);
  else if (auto* rb = dynamic_cast<Rigidbody*>(&component))
    destroyBody(*rb);
}

// ---- queries ---------------------------------------------------------------------------

std::vector<Collider*> PhysicsSystem::toColliders(const std::vector<ShapeId>& shapes) {
  std::vector<Collider*> out;
  out.reserve(shapes.size());
  // Ids without an entry are dropped, as are colliders already marked for destruction, so the
  // result may be shorter than the list of shapes.
  for (ShapeId id : shapes)
    if (ColliderEntry* c = colliderEntry(id); c && !c->collider->destroyRequested())
      out.push_back(c->collider);
  // Shapes come in the order colliders were first enabled; creation order may differ.
  auto byCreation = [](const Collider* a, const Collider* b) {
    return a->instanceId() < b->instanceId();
  };
  // The check is linear and spares the sort when the two orders agree.
  if (!std::is_sorted(out.begin(), out.end(), byCreation))
    std::sort(out.begin(), out.end(), byCreation);
  return out;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vector3 centre, float radius,
                                                    std::uint32_t layerMask) {
  // The backend throws on these values; checking first turns a bad call from game code into a log
  // message and an empty result.
  if (!finite(centre) || !std::isfinite(radius) || radius < 0) {
    Debug::logError("Physics.OverlapSphere needs a finite centre and a radius of 0 or more.");
    return {};
  }
  // The scratch list is reused between queries to save allocations, and the backend empties it
  // first. The caller receives a separate vector, so a later query does not disturb it.
  physics_.overlapSphere(centre, radius, layerMask, queryScratch_);
  return toColliders(queryScratch_);
}

std::vector<Collider*> PhysicsSystem::overlapBox(Vector3 centre, Vector3 halfExtents,
                                                 Quaternion rotation, std::uint32_t layerMask) {
  // NaN or infinity in any argument gives an empty result, just as for the sphere, before the
  // backend can throw.
  if (!finite(centre) || !finite(halfExtents) || !finite(rotation)) {
    Debug::logError("Physics.OverlapBox needs a finite centre, half-extents and orientation.");
    return {};
  }
  physics_.overlapBox(centre, size(halfExtents), rotation, layerMask, queryScratch_);
  return toColliders(queryScratch_);
}

}  // namespace tl
