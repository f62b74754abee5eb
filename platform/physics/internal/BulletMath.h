/*
 * Carries vectors, rotations and poses across with axes and units unchanged, the pose overloads
 * building on the others.
 */
#pragma once
// Conversions between the engine's maths types and Bullet's.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace tl::bt {

inline btVector3 toBt(Vector3 v) {
  return {v.x, v.y, v.z};
}
inline Vector3 toTl(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion toTl(const btQuaternion& q) {
  // Quaternion takes w first, whereas btQuaternion's constructor takes it last.
  return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const Pose& p) {
  return btTransform(toBt(p.rotation), toBt(p.position));
}
// btTransform keeps its rotation as a matrix, so a round trip may negate the quaternion.
inline Pose toTl(const btTransform& t) {
  return {toTl(t.getOrigin()), toTl(t.getRotation())};
}

}  // namespace tl::bt
