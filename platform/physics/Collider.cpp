/*
 * Connects collider components to the physics system and turns their fields into scaled shapes.
 * Enabling, disabling and destroying a collider are passed on to the system, and each setter
 * stores its field before reporting the change, so the system can read the new value. The
 * scaledGeometry overrides supply the shape in the object's frame, with scale applied but neither
 * position nor rotation.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace tl {

// The centre and trigger flag live in the base class, yet each collider type lists them in its own
// description.
TL_DESCRIBE(BoxCollider) {
  d.summary("a box collider: solid, or a trigger that reports what enters it");
  d.engine();
  d.field("center", &Collider::center_)
      .describe("centre of the box in the object's own coordinates", "m");
  d.field("size", &BoxCollider::size_)
      .describe("edge lengths of the box before the object's scale", "m")
      .example("[1, 1, 1]");
  d.field("isTrigger", &Collider::isTrigger_)
      .describe("a trigger volume that reports entries rather than a solid collider");
}

TL_DESCRIBE(SphereCollider) {
  d.summary("a sphere collider: solid, or a trigger that reports what enters it");
  d.engine();
  d.field("center", &Collider::center_)
      .describe("centre of the sphere in the object's own coordinates", "m");
  d.field("radius", &SphereCollider::radius_)
      .describe("radius of the sphere before the object's scale", "m");
  d.field("isTrigger", &Collider::isTrigger_)
      .describe("a trigger volume that reports entries rather than a solid collider");
}

TL_DESCRIBE(CapsuleCollider) {
  d.summary("a capsule collider along X, Y or Z: solid, or a trigger");
  d.engine();
  d.field("center", &Collider::center_)
      .describe("centre of the capsule in the object's own coordinates", "m");
  d.field("radius", &CapsuleCollider::radius_)
      .describe("radius of the capsule before the object's scale", "m");
  d.field("height", &CapsuleCollider::height_)
      .describe("full height, end caps included, before the object's scale", "m");
  d.field("direction", &CapsuleCollider::direction_)
      .describe("the axis the capsule lies along: 0 X, 1 Y, 2 Z")
      .range(0, 2);  // 0 = X, 1 = Y, 2 = Z
  d.field("isTrigger", &Collider::isTrigger_)
      .describe("a trigger volume that reports entries rather than a solid collider");
}

namespace {

Vector3 absolute(Vector3 v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

}  // namespace

void Collider::setTrigger(bool trigger) {
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(Vector3 c) {
  center_ = c;
  shapeChanged();
}

// Without a physics system in the world this does nothing, and the changed field simply keeps its
// value.
void Collider::shapeChanged() {
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->colliderFieldsChanged(*this);
}

// The simulation's record of the owner wins. Failing that, the search starts at this object and
// climbs, so the nearest body is returned, and one already marked for destruction is passed over.
Rigidbody* Collider::attachedRigidbody() const {
  if (const PhysicsSystem* s = world().findSystem<PhysicsSystem>())
    if (Rigidbody* rb = s->ownerOf(*this)) return rb;
  // Not in the simulation (disabled, or not yet enabled): the body it would join.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->destroyRequested()) return rb;
  return nullptr;
}

Vector3 Collider::worldCenter() const {
  return transform().transformPoint(center_);
}

// Enabling requires the physics system, whereas disabling and destroying tolerate its absence.
void Collider::OnEnable() {
  world().system<PhysicsSystem>().enableCollider(*this);
}

void Collider::OnDisable() {
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->disableCollider(*this);
}

void Collider::OnDestroy() {
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->destroyCollider(*this);
}

void BoxCollider::setSize(Vector3 size) {
  size_ = size;
  shapeChanged();
}

// Only the extents lose their sign; the centre keeps it, so a mirrored object mirrors the offset.
// Size 2 and centre 1 on an axis scaled by -3 give a half extent of 3 and a centre of -3.
ShapeGeometry BoxCollider::scaledGeometry() const {
  const Vector3 scale = transform().lossyScale();
  return ShapeGeometry::box(absolute(size_ * scale) * 0.5f, center_ * scale);
}

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

// A negative radius counts as positive: -0.5 under scale (1, -4, 2) gives 2.
ShapeGeometry SphereCollider::scaledGeometry() const {
  const Vector3 scale = transform().lossyScale();
  const Vector3 s = absolute(scale);
  return ShapeGeometry::sphere(std::abs(radius_) * std::max({s.x, s.y, s.z}), center_ * scale);
}

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(int direction) {
  direction_ = direction;
  shapeChanged();
}

// The setter stores any direction, so one outside 0 to 2 is treated as Y here instead of indexing
// past the vector. For radius 0.5, height 2 and direction 1 under scale (1, 3, -2), the radius
// becomes 1 and the height 6.
ShapeGeometry CapsuleCollider::scaledGeometry() const {
  const Vector3 scale = transform().lossyScale();
  const Vector3 s = absolute(scale);
  const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
  const float along = s[axis];
  // The remainder wraps round to the other two axes: for Z, axis 2, these are 0 and 1.
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  return ShapeGeometry::capsule(std::abs(radius_) * across, std::abs(height_) * along, axis,
                                center_ * scale);
}

}  // namespace tl
