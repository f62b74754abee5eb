// PhysicsSystem's step: transforms and component fields to the backend, one backend step,
// poses back to the transforms, then the contact callbacks.
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsSystemDetail.h"

namespace tl {

using namespace physics_detail;

namespace {

// Carries one step between the game objects and the physics backend. Changed transforms and
// component fields go in, bodies that lost a contact are woken, the backend steps, poses come back
// and callbacks are delivered. Each entry remembers the values last exchanged, so only differences
// are sent. Writing a pose back also updates that memory, which keeps the next sync from taking
// the step's own movement for a move made by game code.
constexpr float kMinimumMass = 1e-7f;

// Repeated constraints do no harm because the bits are merged, and bits outside kFreezeAll are
// dropped.
std::uint32_t constraintFlags(const Rigidbody& rb) {
  std::uint32_t flags = 0;
  for (RigidbodyConstraints c : rb.constraintList_) flags |= static_cast<std::uint32_t>(c);
  return flags & kFreezeAll;
}

float massOf(const Rigidbody& rb) {
  if (std::isfinite(rb.mass_) && rb.mass_ > 0) return rb.mass_;
  Debug::logWarning(about("Rigidbody", rb.gameObject(),
                          fmt::format("mass {} is not positive; using 1e-07.", rb.mass_)));
  return kMinimumMass;
}

// NaN, infinity and negative values all become no drag.
float dragOf(float drag) {
  return std::isfinite(drag) && drag > 0 ? drag : 0.0f;
}

}  // namespace

void PhysicsSystem::physicsStep(float dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  syncTransforms();
  // Runs after the sync, which adds changed shapes to the list, and before the step, which
  // replaces the contacts the lookup depends on.
  wakeTouching();
  physics_.step(dt);
  writeBack();
  deliverContacts();
}

void PhysicsSystem::syncTransforms() {
  // Entries move here, so this comes before any reference or index into the tables is taken.
  compact();
  ++syncCount_;
  const HookStamp before = hookStamp();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodyEntry& b = bodies_[i];
    if (b.rb && b.enabled) syncBody(b);
  }
  // By index: looking up an owner may add a body, never a collider.
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    ColliderEntry& c = colliders_[i];
    if (c.collider && c.enabled) syncCollider(c);
  }
  // Hooks looked up before a change within the sync itself are not trusted.
  syncedStamp_ = hookStamp() == before ? before : HookStamp{};
}

// Remembers the component's raw value, not the corrected one that was sent. A mass of -1 is stored
// as -1 while 1e-07 goes to the backend, so the next sync finds no change and does not warn again.
void PhysicsSystem::applyBodyFields(BodyEntry& b, bool force) {
  const Rigidbody& rb = *b.rb;
  if (force || !same(rb.mass_, b.mass)) {
    b.mass = rb.mass_;
    physics_.setMass(b.id, massOf(rb));
  }
  if (force || !same(rb.drag_, b.drag)) {
    b.drag = rb.drag_;
    physics_.setDrag(b.id, dragOf(rb.drag_));
  }
  if (force || !same(rb.angularDrag_, b.angularDrag)) {
    b.angularDrag = rb.angularDrag_;
    physics_.setAngularDrag(b.id, dragOf(rb.angularDrag_));
  }
  if (force || rb.useGravity_ != b.useGravity) {
    b.useGravity = rb.useGravity_;
    physics_.setUseGravity(b.id, rb.useGravity_);
  }
  if (force || rb.isKinematic_ != b.kinematic) {
    b.kinematic = rb.isKinematic_;
    // A move requested under the old mode must not be written back under the new one.
    b.moved = false;
    physics_.setKinematic(b.id, rb.isKinematic_);
  }
  const std::uint32_t flags = constraintFlags(rb);
  if (force || flags != b.constraints) {
    b.constraints = flags;
    physics_.setConstraints(b.id, flags);
  }
}

void PhysicsSystem::syncBody(BodyEntry& b) {
  applyBodyFields(b, false);
  const Pose now = worldPose(*b.transform);
  // seen is what the transform held after the last exchange, so a difference means that something
  // other than the step moved it.
  if (same(now, b.seen)) return;
  if (!finite(now)) {
    if (!b.badPoseLogged)
      Debug::logError(about("Rigidbody", b.rb->gameObject(),
                            "the object's pose is not finite; the body stays where it was."));
    b.badPoseLogged = true;
    // seen is left unchanged, so the pose is looked at again in the next sync and is sent once it
    // is finite.
    return;
  }
  physics_.setPose(b.id, now);
  b.seen = now;
  b.written = now;
  // Placing the object directly overrides a move target that is still waiting.
  b.moved = false;
}

void PhysicsSystem::syncCollider(ColliderEntry& c) {
  const Collider& collider = *c.collider;
  Transform* parent = c.transform->parent();
  if (parent != c.parent) {
    c.parent = parent;
    // A collider on the same object as its body keeps that body wherever the object is attached,
    // so only the others search again.
    if (!c.ownerOnSameObject) setOwner(c, resolveOwner(collider, nullptr));
  }
  bool changed = false;
  const int layer = collider.gameObject().layer();
  // A layer out of range is ignored and the shape stays on its last valid one.
  if (layer != c.layer && layer >= 0 && layer < PhysicsWorld::kLayerCount) {
    c.layer = layer;
    physics_.setShapeLayer(c.id, layer);
    changed = true;
  }
  if (collider.isTrigger_ != c.trigger) {
    c.trigger = collider.isTrigger_;
    physics_.setShapeTrigger(c.id, c.trigger);
    changed = true;
  }
  const ShapeGeometry geometry = clamped(collider.scaledGeometry());
  if (!same(geometry, c.geometry)) {
    c.geometry = geometry;
    physics_.setShapeGeometry(c.id, geometry);
    changed = true;
  }
  if (!c.ownerOnSameObject) {
    Pose pose;
    if (!shapePose(c, pose)) {
      // Moved out from under its body by a change higher up: find the owner again.
      if (c.owner.valid()) setOwner(c, resolveOwner(collider, nullptr));
    } else if (!same(pose, c.pose)) {
      c.pose = pose;
      physics_.setShapePose(c.id, pose);
      changed = true;
    }
  }
  // Stay events are made only for pairs where someone hears them.
  const std::uint32_t hooks = receiverHooks(c);
  // The table is indexed by shape id, so id 7 needs 8 slots.
  if (syncedHooks_.size() <= c.id.value) syncedHooks_.resize(c.id.value + 1);
  syncedHooks_[c.id.value] = {syncCount_, hooks};
  // Kept apart from changed: a new listener alters which events are made, not the contact itself,
  // so nothing is woken.
  const bool reportsStay = hooks & hook::CollisionStay;
  if (reportsStay != c.reportsStay) {
    c.reportsStay = reportsStay;
    physics_.setShapeReportsStay(c.id, reportsStay);
  }
  // What rested on the shape as it was must look again.
  if (changed) {
    vanished(c.id);
    if (c.owner.valid()) physics_.wakeUp(c.owner);
  }
}

void PhysicsSystem::writeBack() {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodyEntry& b = bodies_[i];
    if (!b.rb || !b.enabled) continue;
    if (b.kinematic) {
      // A kinematic body gets its pose from the transform, so it is written back only after
      // moveBody gave it a target.
      if (!b.moved) continue;
      b.moved = false;
    } else if (physics_.isSleeping(b.id)) {
      continue;
    }
    const Pose p = physics_.pose(b.id);
    // Position and rotation are compared separately, so a body that only turned does not have its
    // position rewritten.
    const bool moved = !same(p.position, b.written.position);
    const bool turned = !same(p.rotation, b.written.rotation);
    if (!moved && !turned) continue;
    Transform& t = *b.transform;
    if (moved) t.setPosition(p.position);
    if (turned) t.setRotation(p.rotation);
    b.written = p;
    // What the transform holds after its own rounding is what the next sync compares.
    b.seen = worldPose(t);
  }
}

}  // namespace tl
