#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tl {

TL_DESCRIBE(Transform) {
  d.summary("an object's pose and place in the hierarchy (built in; not written in level data)");
  d.engine();
  d.notAddable();
}

void Transform::setLocalPosition(Vector3 p) {
  localPosition_ = p;
  ++version_;
}
void Transform::setLocalRotation(Quaternion q) {
  localRotation_ = glm::normalize(q);
  ++version_;
}
void Transform::setLocalScale(Vector3 s) {
  localScale_ = s;
  ++version_;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(Quaternion q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::transformPoint(Vector3 local) const {
  Vector3 p = localPosition_ + rot::rotate(localRotation_, localScale_ * local);
  return parent_ ? parent_->transformPoint(p) : p;
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
  Vector3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vector3 unrotated = rot::rotate(glm::inverse(localRotation_), inParent - localPosition_);
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::inverseTransformDirection(Vector3 world) const {
  return rot::rotate(glm::inverse(rotation()), world);
}

void Transform::translate(Vector3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(Vector3 eulerDegrees, Space space) {
  const Quaternion q = rot::euler(eulerDegrees);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::lookAt(Vector3 worldTarget, Vector3 worldUp) {
  const Vector3 dir = worldTarget - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(rot::lookRotation(dir, worldUp));
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Refuse cycles: a transform cannot hang below itself.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    const Vector3 ps = parent_ ? parent_->lossyScale() : vec::one;
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    setLocalScale(
        {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
  }
  ++version_;
  gameObject().refreshActiveInHierarchy();
  // A child taken out from under a parent that is being destroyed was marked with it;
  // it now has to be freed on its own.
  GameObject& self = gameObject();
  if (self.destroyRequested() && (!parent_ || !parent_->gameObject().destroyRequested()) &&
      !self.isTemplate())
    self.world().pendingDestroy_.push_back(&self);
}

Transform* Transform::find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace tl
