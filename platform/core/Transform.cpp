#include "platform/core/Transform.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tl {

namespace {
// The pose arithmetic of Transform in double precision. Reparenting works the new local
// pose out with it and rounds to float once, so moving an object through the hierarchy
// keeps its world pose to what float can hold instead of adding error at every move.
using DVec = glm::dvec3;
using DQuat = glm::dquat;

// A float quaternion is unit only to about 1e-7, and rotating by one that is not quite
// unit also scales a little: taken as it is, every move out and back in would grow or
// shrink the offset from the parent. Normalised in double, out and back in cancel.
DQuat unitD(Quaternion q) {
  return glm::normalize(DQuat(q));
}
DVec safeDiv(DVec a, DVec b) {
  return {b.x == 0 ? 0 : a.x / b.x, b.y == 0 ? 0 : a.y / b.y, b.z == 0 ? 0 : a.z / b.z};
}
DVec transformPointD(const Transform& t, DVec local) {
  const DVec p =
      DVec(t.localPosition()) + unitD(t.localRotation()) * (DVec(t.localScale()) * local);
  return t.parent() ? transformPointD(*t.parent(), p) : p;
}
DVec inverseTransformPointD(const Transform& t, DVec world) {
  const DVec inParent = t.parent() ? inverseTransformPointD(*t.parent(), world) : world;
  return safeDiv(glm::inverse(unitD(t.localRotation())) * (inParent - DVec(t.localPosition())),
                 DVec(t.localScale()));
}
DQuat rotationD(const Transform* t) {
  if (!t) return {1, 0, 0, 0};
  return glm::normalize(rotationD(t->parent()) * unitD(t->localRotation()));
}
DVec lossyScaleD(const Transform* t) {
  return t ? lossyScaleD(t->parent()) * DVec(t->localScale()) : DVec(1, 1, 1);
}
}  // namespace

TL_DESCRIBE(Transform) {
  d.summary("an object's pose and place in the hierarchy (built in; not written in level data)");
  d.engine();
  d.notAddable();
}

// A transform's own world position depends only on what is above it, its rotation and scale
// also on its own local ones; below it, positions depend on everything.
void Transform::setLocalPosition(Vector3 p) {
  localPosition_ = p;
  poseChanged(kPositionCached, kPositionCached);
}
void Transform::setLocalRotation(Quaternion q) {
  localRotation_ = glm::normalize(q);
  poseChanged(kRotationCached, kPositionCached | kRotationCached);
}
void Transform::setLocalScale(Vector3 s) {
  localScale_ = s;
  poseChanged(kScaleCached, kPositionCached | kScaleCached);
}

void Transform::poseChanged(std::uint8_t here, std::uint8_t below) {
  ++version_;
  cached_ &= std::uint8_t(~here);
  for (Transform* child : children_) child->dropWorldCache(below);
}

void Transform::dropWorldCache(std::uint8_t what) {
  // None of it cached here means none of it cached below either.
  if (!(cached_ & what)) return;
  cached_ &= std::uint8_t(~what);
  for (Transform* child : children_) child->dropWorldCache(what);
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  if (!(cached_ & kPositionCached)) {
    parent_->position();  // cached above first, which dropping the cache below relies on
    worldPosition_ = parent_->transformPoint(localPosition_);
    cached_ |= kPositionCached;
  }
  return worldPosition_;
}

void Transform::setPosition(Vector3 p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (!(cached_ & kRotationCached)) {
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    cached_ |= kRotationCached;
  }
  return worldRotation_;
}

void Transform::setRotation(Quaternion q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  if (!(cached_ & kScaleCached)) {
    worldScale_ = parent_->lossyScale() * localScale_;
    cached_ |= kScaleCached;
  }
  return worldScale_;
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
  poseChanged(kAllCached, kAllCached);
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  // A transform cannot hang below itself: the hierarchy would become a loop.
  if (parent && parent->isChildOf(*this)) {
    Debug::logError(fmt::format(
        "Transform.SetParent: \"{}\" cannot be put under \"{}\", which is itself or one of "
        "its descendants; its parent stays as it was.",
        gameObject().name(), parent->gameObject().name()));
    return false;
  }
  const DVec worldPosition =
      parent_ ? transformPointD(*parent_, DVec(localPosition_)) : DVec(localPosition_);
  const DQuat worldRotation = rotationD(this);
  const DVec worldScale = lossyScaleD(this);
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    setLocalPosition(
        Vector3(parent_ ? inverseTransformPointD(*parent_, worldPosition) : worldPosition));
    setLocalRotation(Quaternion(glm::inverse(rotationD(parent_)) * worldRotation));
    setLocalScale(Vector3(safeDiv(worldScale, lossyScaleD(parent_))));
  }
  poseChanged(kAllCached, kAllCached);
  gameObject().refreshActiveInHierarchy();
  // A child taken out from under a parent that is being destroyed was marked with it;
  // it now has to be freed on its own.
  GameObject& self = gameObject();
  if (self.destroyRequested() && (!parent_ || !parent_->gameObject().destroyRequested()) &&
      !self.isTemplate())
    self.world().pendingDestroy_.push_back(&self);
  return true;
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
