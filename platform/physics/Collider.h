#pragma once
// Colliders: a shape on an object. Without a Rigidbody on the object or a parent the
// collider is static. A trigger reports contacts but pushes nothing.
//
// The shape takes the object's layer and is scaled by the object's lossy scale: a box's
// size per axis, a sphere's radius by the largest axis, a capsule's height by its own
// axis and its radius by the larger of the other two (negative scales count as positive).
// The centre is scaled with the object too. Changes to the fields, the layer, the scale
// and the pose are picked up at the next physics step (at once through the setters).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace tl {

class Rigidbody;

class Collider : public Component {
 public:
  static constexpr const char* kBaseTypeName = "Collider";
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  Vector3 center() const { return center_; }
  void setCenter(Vector3 c);
  // The body this collider belongs to (on its object or a parent), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // World-space bounds centre, for queries that need a point.
  Vector3 worldCenter() const;
  // The shape in metres, scaled by the object's lossy scale, in the object's frame.
  virtual ShapeGeometry scaledGeometry() const = 0;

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
  Vector3 size() const { return size_; }
  void setSize(Vector3 size);
  ShapeGeometry scaledGeometry() const override;

  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
  TL_COMPONENT(SphereCollider)

 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  ShapeGeometry scaledGeometry() const override;

  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  TL_COMPONENT(CapsuleCollider)

 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  void setDirection(int direction);
  ShapeGeometry scaledGeometry() const override;

  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;  // 0 = X, 1 = Y, 2 = Z
};

// Scene queries. Results are every collider (triggers included) whose layer is in the
// mask and whose shape overlaps, ordered by the colliders' creation.
// They act on the current world and see the colliders where the last physics step (or
// SyncTransforms) left them; colliders destroyed during the frame are left out.
namespace Physics {
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = {~0u});
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                  Quaternion orientation = Quaternion{1, 0, 0, 0},
                                  LayerMask mask = {~0u});
Vector3 gravity();
void setGravity(Vector3 g);
// The layer collision matrix: every pair of layers collides unless told otherwise.
// Colliders of an ignored pair never touch (no contacts, no callbacks); queries still
// find them. Best set before the scene's colliders exist.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
// Moves bodies and shapes to their transforms now instead of at the next step, for
// queries that must see transforms moved since.
void SyncTransforms();
}  // namespace Physics

}  // namespace tl
