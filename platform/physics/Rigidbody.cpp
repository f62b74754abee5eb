/*
 * Keeps a body's settings in the component and forwards its motion to the physics backend while
 * the component has a body there. Settings such as mass or drag are stored first and then reported
 * to the physics system. Velocities, poses and forces look the body up anew on each call and go to
 * it directly. Without a body, velocity falls back to the stored field and the pose to the
 * transform, while forces and spin are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/internal/PhysicsSystemDetail.h"

// Each single axis is one bit and the groups are sums of them: 14 is 2 + 4 + 8, 112 is 16 + 32 +
// 64, and 126 is both together.
TL_DEFINE_ENUM(tl::RigidbodyConstraints, "RigidbodyConstraints",
               {{0, "None", "moves and turns freely"},
                {2, "FreezePositionX", "does not move along X"},
                {4, "FreezePositionY", "does not move along Y"},
                {8, "FreezePositionZ", "does not move along Z"},
                {16, "FreezeRotationX", "does not turn about X"},
                {32, "FreezeRotationY", "does not turn about Y"},
                {64, "FreezeRotationZ", "does not turn about Z"},
                {14, "FreezePosition", "does not move"},
                {112, "FreezeRotation", "does not turn"},
                {126, "FreezeAll", "neither moves nor turns"}})

namespace tl {

TL_DESCRIBE(Rigidbody) {
  d.summary("puts the object, with the colliders on it and below it, under physics");
  d.engine();
  d.field("mass", &Rigidbody::mass_).describe("mass of the body", "kg");
  d.field("drag", &Rigidbody::drag_).describe("slowing of the movement, per second", "1/s");
  d.field("angularDrag", &Rigidbody::angularDrag_)
      .describe("slowing of the turning, per second", "1/s");
  d.field("useGravity", &Rigidbody::useGravity_).describe("whether gravity pulls the body");
  d.field("isKinematic", &Rigidbody::isKinematic_)
      .describe("moved only by code, never by forces or contacts");
  d.field("constraints", &Rigidbody::constraintList_)
      .describe("axes the body does not move along or turn about");
  // Holds the value used without a body; setVelocity leaves it alone while a body exists, so the
  // present velocity is a separate runtime value read through the getter.
  d.field("velocity", &Rigidbody::velocity_).describe("velocity at start", "m/s");
  d.runtimeValue<Vector3>("currentVelocity", [](const Rigidbody& r) {
     return r.velocity();
   }).describe("velocity now", "m/s");
  d.runtimeValue<Vector3>("angularVelocity", [](const Rigidbody& r) {
     return r.angularVelocity();
   }).describe("turning rate now, about each axis", "rad/s");
  d.operation("WakeUp", &Rigidbody::WakeUp);
  d.operation("Sleep", &Rigidbody::Sleep);
}

using physics_detail::finite;

namespace {

// The component's body, when it has one.
struct Bound {
  PhysicsSystem* system = nullptr;
  BodyId id;
  explicit operator bool() const { return id.valid(); }
  // Dereferences system unchecked, so test the Bound first, as the callers do in their if
  // conditions.
  PhysicsWorld& backend() const { return system->backend(); }
};

// A world without a physics system leaves the id unassigned, which callers treat the same as a
// component that has no body.
Bound bound(const Rigidbody& rb) {
  Bound b;
  b.system = rb.world().findSystem<PhysicsSystem>();
  if (b.system) b.id = b.system->bodyOf(rb);
  return b;
}

// Passes on the component and not the new value, so a setter has to store its field before calling
// this.
void changed(Rigidbody& rb) {
  if (PhysicsSystem* s = rb.world().findSystem<PhysicsSystem>()) s->bodyFieldsChanged(rb);
}

// On false the error is already logged, and the caller has only to return with its state
// untouched.
bool checkFinite(const Rigidbody& rb, Vector3 v, const char* what) {
  if (finite(v)) return true;
  Debug::logError(physics_detail::about("Rigidbody", rb.gameObject(),
                                        fmt::format("{} is not finite; ignored.", what)));
  return false;
}

// The fewest names for a set of flags: the groups where a whole group is set.
std::vector<RigidbodyConstraints> constraintList(std::int32_t flags) {
  using C = RigidbodyConstraints;
  // Every bit of the group must be set. Flags of 6 share bits with FreezePosition (14) but lack Z,
  // so they are listed as X and Y.
  const auto all = [&](C group) {
    return (flags & static_cast<std::int32_t>(group)) == static_cast<std::int32_t>(group);
  };
  // Tested before the two smaller groups, since 126 satisfies both of them and would otherwise
  // come out as two names. Flags of 78 give FreezePosition and FreezeRotationZ.
  if (all(C::FreezeAll)) return {C::FreezeAll};
  std::vector<C> list;
  const C position[] = {C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ};
  const C rotation[] = {C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ};
  if (all(C::FreezePosition)) {
    list.push_back(C::FreezePosition);
  } else {
    for (C c : position)
      if (all(c)) list.push_back(c);
  }
  if (all(C::FreezeRotation)) {
    list.push_back(C::FreezeRotation);
  } else {
    for (C c : rotation)
      if (all(c)) list.push_back(c);
  }
  // Flags of 0 give an empty list, not None, and bits outside 126 are dropped.
  return list;
}

}  // namespace

float Rigidbody::mass() const {
  return mass_;
}
void Rigidbody::setMass(float mass) {
  mass_ = mass;
  changed(*this);
}
float Rigidbody::drag() const {
  return drag_;
}
void Rigidbody::setDrag(float drag) {
  drag_ = drag;
  changed(*this);
}
float Rigidbody::angularDrag() const {
  return angularDrag_;
}
void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = drag;
  changed(*this);
}
bool Rigidbody::useGravity() const {
  return useGravity_;
}
void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  changed(*this);
}
bool Rigidbody::isKinematic() const {
  return isKinematic_;
}
void Rigidbody::setKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  changed(*this);
}

std::int32_t Rigidbody::constraints() const {
  std::int32_t flags = 0;
  // Combining with OR lets names overlap: FreezePosition beside FreezePositionX still gives 14.
  for (RigidbodyConstraints c : constraintList_) flags |= static_cast<std::int32_t>(c);
  return flags & static_cast<std::int32_t>(RigidbodyConstraints::FreezeAll);
}

void Rigidbody::setConstraints(std::int32_t flags) {
  constraintList_ = constraintList(flags);
  changed(*this);
}

Vector3 Rigidbody::velocity() const {
  if (Bound b = bound(*this)) return b.backend().velocity(b.id);
  return velocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
  if (!checkFinite(*this, v, "velocity")) return;
  // The value goes to one place only: to the body when there is one, else to the field.
  if (Bound b = bound(*this))
    b.backend().setVelocity(b.id, v);
  else
    velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
  if (Bound b = bound(*this)) return b.backend().angularVelocity(b.id);
  // No field stores a spin, so without a body it reads as zero and setAngularVelocity has nothing
  // to keep.
  return vec::zero;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
  if (!checkFinite(*this, w, "angular velocity")) return;
  if (Bound b = bound(*this)) b.backend().setAngularVelocity(b.id, w);
}

Vector3 Rigidbody::position() const {
  if (Bound b = bound(*this)) return b.backend().position(b.id);
  return transform().position();
}

Quaternion Rigidbody::rotation() const {
  if (Bound b = bound(*this)) return b.backend().pose(b.id).rotation;
  return transform().rotation();
}

void Rigidbody::MovePosition(Vector3 position) {
  if (!checkFinite(*this, position, "MovePosition's position")) return;
  // The null pointer stands for the part that is not being moved, here the rotation. The other
  // points at this call's own parameter, so it is valid only until the call returns.
  if (Bound b = bound(*this))
    b.system->moveBody(*this, &position, nullptr);
  else
    transform().setPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  // Checked here because checkFinite takes only vectors.
  if (!finite(rotation)) {
    Debug::logError(physics_detail::about("Rigidbody", gameObject(),
                                          "MoveRotation's rotation is not finite; ignored."));
    return;
  }
  if (Bound b = bound(*this))
    b.system->moveBody(*this, nullptr, &rotation);
  else
    transform().setRotation(rotation);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!checkFinite(*this, force, "force")) return;
  // The cast carries the bare number over, so the enumerators of both ForceMode types must keep
  // equal values. Without a body the force is not saved for later.
  if (Bound b = bound(*this))
    b.backend().addForce(b.id, force, static_cast<PhysicsWorld::ForceMode>(mode));
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!checkFinite(*this, torque, "torque")) return;
  if (Bound b = bound(*this))
    b.backend().addTorque(b.id, torque, static_cast<PhysicsWorld::ForceMode>(mode));
}

void Rigidbody::AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  // A radius of 0 passes, and so does a negative force; the finite test also catches a NaN radius,
  // which the comparison with 0 would let through.
  if (!std::isfinite(force) || !finite(center) || !std::isfinite(radius) || radius < 0 ||
      !std::isfinite(upwardsModifier)) {
    Debug::logError(physics_detail::about(
        "Rigidbody", gameObject(),
        "AddExplosionForce needs finite values and a radius of 0 or more; ignored."));
    return;
  }
  if (Bound b = bound(*this))
    b.backend().addExplosionForce(b.id, force, center, radius, upwardsModifier,
                                  static_cast<PhysicsWorld::ForceMode>(mode));
}

// Takes away the body's motion by zeroing both velocities; it does not itself set the state that
// IsSleeping reads.
void Rigidbody::Sleep() {
  if (Bound b = bound(*this)) {
    b.backend().setVelocity(b.id, vec::zero);
    b.backend().setAngularVelocity(b.id, vec::zero);
  }
}

void Rigidbody::WakeUp() {
  if (Bound b = bound(*this)) b.backend().wakeUp(b.id);
}

bool Rigidbody::IsSleeping() const {
  Bound b = bound(*this);
  // A component without a body counts as not sleeping.
  return b && b.backend().isSleeping(b.id);
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
  // Enabling needs the system and takes it by reference, whereas OnDisable and OnDestroy accept
  // that there is none and then do nothing.
  world().system<PhysicsSystem>().enableBody(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->disableBody(*this);
}

void Rigidbody::OnDestroy() {
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->destroyBody(*this);
}

}  // namespace tl
