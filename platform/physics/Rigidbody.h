#pragma once
// Rigidbody: puts its object under the physics engine. Colliders on the object and on
// its children (without a body of their own) form one compound body.
//
// The body is made when the component is first enabled, at the object's world pose,
// moving at `velocity` (the starting velocity). Disabling the component or deactivating
// the object takes the whole compound out of the simulation until it is enabled again.
// After every physics step a moving body writes its pose to its transform; moving the
// transform (directly or through a parent) teleports the body at the next step, keeping
// its velocity. The level-data fields may also be written directly: the body picks them
// up at the next step. See PhysicsSystem.h for the rest of the contract.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/math/Math.h"

namespace tl {

enum class RigidbodyConstraints : std::int32_t {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};

enum class ForceMode : std::int32_t {
  Force = 0,
  Impulse = 1,
  VelocityChange = 2,
  Acceleration = 3
};

class Rigidbody : public Component {
  TL_COMPONENT(Rigidbody)

 public:
  float mass() const;
  void setMass(float mass);
  float drag() const;
  void setDrag(float drag);
  float angularDrag() const;
  void setAngularDrag(float drag);
  bool useGravity() const;
  void setUseGravity(bool use);
  bool isKinematic() const;
  void setKinematic(bool kinematic);
  // A set of RigidbodyConstraints flags.
  std::int32_t constraints() const;
  void setConstraints(std::int32_t flags);

  // Without a body yet (before the first enable) these read and set the starting velocity.
  Vector3 velocity() const;
  void setVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second
  void setAngularVelocity(Vector3 w);
  Vector3 position() const;
  Quaternion rotation() const;

  // Moves to the position over the next physics step (kinematic bodies push others).
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Pushes away from `center`, falling off linearly to zero at `radius`; the upwards
  // modifier lowers the centre by that much when the direction is worked out. A body
  // farther than `radius` gets nothing.
  void AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  // Stops the body (both velocities zero); it falls asleep by the usual rest rule.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Level data (also read back by the dump).
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  std::vector<RigidbodyConstraints> constraintList_;
  Vector3 velocity_{0, 0, 0};
  // The physics layer's own bookkeeping (the id of its body in the physics world).
  std::int64_t bodyId_ = -1;
};

}  // namespace tl

TL_ENUM(tl::RigidbodyConstraints)
