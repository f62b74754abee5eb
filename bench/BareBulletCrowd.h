#pragma once
// Bullet alone, stepping a crowd of unit capsules on a box floor the way the engine's crowd
// moves: each body pulled towards a centre that walks forward along z, and carried with it
// by a teleport every step. The benchmarks time the engine against it in the same run.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace bench {

struct BareCrowdOptions {
  float floorHalfExtent = 200;
  float pull = 0.5f;  // 1/s towards the centre
  // Held at their height and never tilting (as the planar units are), or only upright.
  bool planar = false;
  float radius = 0.25f;
  float height = 1.0f;
  btScalar friction = btScalar(0.7745967);  // as the layer's: 0.6 per pair
};

struct BareBulletCrowd {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape floorShape;
  btCollisionObject floor;
  btCapsuleShape capsule;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btScalar pull;
  btScalar centreZ = 0;

  // `positions`: each body's centre at the start.
  BareBulletCrowd(const std::vector<tl::Vector3>& positions, const BareCrowdOptions& o)
      : floorShape(btVector3(o.floorHalfExtent, 0.5f, o.floorHalfExtent)),
        capsule(o.radius, o.height - 2 * o.radius),
        pull(o.pull) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    world->setForceUpdateAllAabbs(false);
    floorShape.setMargin(0);
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    floor.setFriction(o.friction);
    world->addCollisionObject(&floor);
    btVector3 inertia;
    capsule.calculateLocalInertia(1, inertia);
    for (const tl::Vector3& p : positions) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsule, inertia);
      info.m_friction = o.friction;
      info.m_linearSleepingThreshold = 0.1f;
      info.m_angularSleepingThreshold = 0.1f;
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      body->setInterpolationWorldTransform(body->getWorldTransform());
      if (o.planar) {
        body->setLinearFactor(btVector3(1, 0, 1));
        body->setAngularFactor(btVector3(0, 0, 0));
      } else {
        body->setAngularFactor(btVector3(0, 1, 0));
      }
      body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
      world->addRigidBody(body.get());
      bodies.push_back(std::move(body));
    }
  }

  ~BareBulletCrowd() {
    struct DropAll : btOverlapCallback {
      bool processOverlap(btBroadphasePair&) override { return true; }
    } dropAll;
    world->getPairCache()->processAllOverlappingPairs(&dropAll, &dispatcher);
    world.reset();
  }

  // `forward`: how far the crowd's centre moves along z this step, carrying every unit.
  void step(float dt, float forward = 0) {
    for (auto& body : bodies) {
      const btVector3& p = body->getWorldTransform().getOrigin();
      btVector3 v = body->getLinearVelocity();
      body->setLinearVelocity(btVector3((0 - p.x()) * pull, v.y(), (centreZ - p.z()) * pull));
      body->activate(true);
    }
    if (forward != 0) {
      centreZ += forward;
      for (auto& body : bodies) {
        btTransform t = body->getWorldTransform();
        t.getOrigin() += btVector3(0, 0, forward);
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        body->updateInertiaTensor();
        // Bullet's step makes the bounds of every awake body before it looks for pairs.
        body->activate(true);
      }
    }
    world->stepSimulation(dt, 0, dt);
    // Static objects sleep once Bullet has seen them, as the layer's do.
    floor.forceActivationState(ISLAND_SLEEPING);
  }

  tl::Vector3 position(int i) const {
    const btVector3& p = bodies[size_t(i)]->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
  }
};

}  // namespace bench
