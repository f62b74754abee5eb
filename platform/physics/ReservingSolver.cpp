/*
 * Enlarges the contact solver's working arrays ahead of Bullet's own setup of a group, with half
 * as much again to spare, so that a slowly rising number of contacts does not reallocate them step
 * after step.
 */
#include "platform/physics/internal/ReservingSolver.h"

namespace tl {

namespace {

// A count of 100 above the capacity reserves 150; a count that fits changes nothing, and no array
// is ever made smaller here.
template <class Array>
void roomFor(Array& array, int count) {
  if (array.capacity() < count) array.reserve(count + count / 2);
}

}  // namespace

btScalar ReservingSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
  // Each contact point becomes at most one contact and one or two friction rows.
  int points = 0;
  for (int i = 0; i < numManifolds; ++i) points += manifolds[i]->getNumContacts();
  const int frictionRows =
      info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS ? 2 * points : points;
  roomFor(m_tmpSolverBodyPool, numBodies + 1);
  roomFor(m_tmpSolverContactConstraintPool, points);
  roomFor(m_tmpSolverContactFrictionConstraintPool, frictionRows);
  roomFor(m_orderTmpConstraintPool, 2 * points);
  roomFor(m_orderFrictionConstraintPool, frictionRows);
  return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

}  // namespace tl
