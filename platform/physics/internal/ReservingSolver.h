#pragma once
// Bullet's constraint solver with working arrays that grow ahead of need. Bullet sizes some
// of them to exactly what each island batch needs, so a crowd whose contacts creep upwards
// reallocates them step after step; here each grows to half as much again as asked for,
// so a steady run soon stops allocating. The arrays' sizes change no solved value.
#include <btBulletDynamicsCommon.h>

namespace tl {

class ReservingSolver : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                        btPersistentManifold** manifolds, int numManifolds,
                                        btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info,
                                        btIDebugDraw* debugDrawer) override;
};

}  // namespace tl
