#pragma once
// Transform: an object's pose relative to its parent, and its place in the hierarchy.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace tl {

enum class Space { Self, World };

class Transform final : public Component {
  TL_COMPONENT(Transform)

 public:
  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return rot::eulerAngles(localRotation_); }
  void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(rot::euler(degrees)); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s);

  Vector3 position() const;
  void setPosition(Vector3 p);
  Quaternion rotation() const;
  void setRotation(Quaternion q);
  Vector3 eulerAngles() const { return rot::eulerAngles(rotation()); }
  void setEulerAngles(Vector3 degrees) { setRotation(rot::euler(degrees)); }
  Vector3 lossyScale() const;
  void setPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rot::rotate(rotation(), vec::forward); }
  Vector3 right() const { return rot::rotate(rotation(), vec::right); }
  Vector3 up() const { return rot::rotate(rotation(), vec::up); }

  Vector3 transformPoint(Vector3 local) const;
  Vector3 inverseTransformPoint(Vector3 world) const;
  Vector3 transformDirection(Vector3 local) const { return rot::rotate(rotation(), local); }
  Vector3 inverseTransformDirection(Vector3 world) const;

  // Moves along the object's own axes (Space::Self) or the world's.
  void translate(Vector3 delta, Space space = Space::Self);
  void rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void lookAt(Vector3 worldTarget, Vector3 worldUp = vec::up);

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; otherwise the local pose is kept. A parent
  // that is this transform or one of its descendants is refused with an error line and
  // nothing changes; returns whether `parent` is the parent afterwards.
  bool setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* getChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  Transform* find(std::string_view childName) const;
  Transform& root();
  bool isChildOf(const Transform& other) const;

  // Bumped by every change of this transform's local pose: lets observers such as the
  // physics layer notice moves cheaply.
  std::uint64_t version() const { return version_; }

 private:
  friend class World;
  friend class GameObject;
  void detachFromParent();
  // A change of the local pose or of the parent: what it affects of the world pose of this
  // transform (`here`) and of everything below it (`below`) has to be worked out again.
  void poseChanged(std::uint8_t here, std::uint8_t below);
  void dropWorldCache(std::uint8_t what);

  // The world pose is asked for far more often than it changes (the physics sync asks for
  // every body and collider each step), so position(), rotation() and lossyScale() keep
  // what they last returned until this transform or one above it changes. The cached values
  // are the very results of the uncached arithmetic, so nothing depends on whether they
  // were cached. A valid bit here implies the same bit valid in every transform above, so
  // that dropping the cache below a transform can stop where it is already dropped.
  static constexpr std::uint8_t kPositionCached = 1, kRotationCached = 2, kScaleCached = 4,
                                kAllCached = 7;

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t version_ = 0;
  mutable Vector3 worldPosition_{0, 0, 0};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Vector3 worldScale_{1, 1, 1};
  mutable std::uint8_t cached_ = 0;
};

}  // namespace tl
