#pragma once
// Colliders: a shape on an object. Without a Rigidbody on the object or a parent the
// collider is static. A trigger reports contacts but pushes nothing.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"

namespace tl {

class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  Vector3 center() const { return center_; }
  void setCenter(Vector3 c);
  // The body this collider belongs to (on its object or a parent), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // World-space bounds centre, for queries that need a point.
  Vector3 worldCenter() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool isTrigger_ = false;
  Vector3 center_{0, 0, 0};
  std::int64_t shapeId_ = -1;  // the physics layer's bookkeeping

 protected:
  void shapeChanged();
};

class BoxCollider : public Collider {
  TL_COMPONENT(BoxCollider)

 public:
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
  TL_COMPONENT(SphereCollider)

 public:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  TL_COMPONENT(CapsuleCollider)

 public:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;  // 0 = X, 1 = Y, 2 = Z
};

// Scene queries. Results are every collider (triggers included) whose layer is in the
// mask and whose shape overlaps, ordered by the colliders' creation.
namespace Physics {
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = {~0u});
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                  Quaternion orientation = Quaternion{1, 0, 0, 0},
                                  LayerMask mask = {~0u});
Vector3 gravity();
void setGravity(Vector3 g);
}  // namespace Physics

}  // namespace tl
