// The closed-form capsule/sphere-against-box contact finds what Bullet's GJK finds: each
// pose is collided once by a plain Bullet world and once by one with the algorithm
// installed, and the manifolds must agree.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <string>
#include <vector>

#include "platform/physics/internal/CapsuleBoxAlgorithm.h"

namespace tl {
namespace {

struct Point {
  btVector3 normalOnB, onA, onB;
  btScalar distance;
};

struct Outcome {
  int manifolds = 0;
  std::vector<Point> points;
  bool closedForm = false;  // the pair ran the closed-form algorithm
};

btTransform pose(btVector3 at, btQuaternion rotation = btQuaternion::getIdentity()) {
  return btTransform(rotation, at);
}

// Collides `a` and `b` once; the object added first is the pair's first.
Outcome collide(btCollisionShape& a, const btTransform& poseA, btCollisionShape& b,
                const btTransform& poseB, bool closedForm) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  CapsuleBoxCollision capsuleBox;
  if (closedForm) capsuleBox.install(dispatcher, config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  btCollisionObject objectA, objectB;
  objectA.setCollisionShape(&a);
  objectA.setWorldTransform(poseA);
  objectB.setCollisionShape(&b);
  objectB.setWorldTransform(poseB);
  world.addCollisionObject(&objectA);
  world.addCollisionObject(&objectB);
  world.performDiscreteCollisionDetection();

  Outcome out;
  out.manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < out.manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    EXPECT_EQ(m->getBody0(), &objectA);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      out.points.push_back(
          {p.m_normalWorldOnB, p.m_positionWorldOnA, p.m_positionWorldOnB, p.getDistance()});
    }
  }
  const btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
  out.closedForm = pairs.size() == 1 && dynamic_cast<CapsuleBoxAlgorithm*>(pairs[0].m_algorithm);
  world.removeCollisionObject(&objectB);
  world.removeCollisionObject(&objectA);
  return out;
}

// The part of `v` across `free` (a unit direction); all of it for a zero `free`.
btVector3 across(const btVector3& v, const btVector3& free) {
  return v - free * v.dot(free);
}

TEST(CapsuleBoxAlgorithm, FindsTheContactsBulletsGjkFinds) {
  btBoxShape floor({400, 0.5f, 400}), block({1, 0.5f, 1}), wall({0.5f, 2, 5});
  for (btBoxShape* exact : {&floor, &block, &wall}) exact->setMargin(0);
  btBoxShape rounded({1, 0.5f, 1});  // Bullet's default margin
  btCapsuleShape unit(0.25f, 0.5f);
  btCapsuleShapeX lying(0.25f, 1.0f);
  btCapsuleShapeZ alongZ(0.3f, 0.6f);
  btCapsuleShape stub(0.25f, 0);  // a capsule without a cylinder, a sphere in effect
  btSphereShape ball(0.4f);
  const btQuaternion tilt(btVector3(1, 0, 1).normalized(), 0.3f);
  const btQuaternion turn(btVector3(0, 1, 0), 0.7f);
  const btVector3 none(0, 0, 0), alongX(1, 0, 0), alongY(0, 1, 0);

  struct Case {
    std::string name;
    btCollisionShape& a;
    btTransform poseA;
    btCollisionShape& b;
    btTransform poseB;
    // A stretch of equally close points runs this way: GJK takes any point of it.
    btVector3 free;
    int contacts;
  };
  const Case cases[] = {
      {"resting on top", unit, pose({0.3f, 0.497f, -0.2f}), block, pose({0, -0.5f, 0}), none, 1},
      {"resting on a far floor, swapped", floor, pose({0, -0.5f, 0}), unit,
       pose({123.4f, 0.499f, -57.3f}), none, 1},
      {"within the breaking threshold", unit, pose({0, 0.505f, 0}), block, pose({0, -0.5f, 0}),
       none, 1},
      {"against a side face", unit, pose({0.74f, 0, 0}), wall, pose({0, 0, 0}), alongY, 1},
      {"against a side face, swapped", wall, pose({0, 0, 0}, turn), unit,
       pose(btTransform(turn) * btVector3(0.745f, 1.9f, 0.3f)), alongY, 1},
      {"at an edge", unit, pose({1.2f, 1.1f, 0.3f}), block, pose({0, 0.25f, 0}), none, 1},
      {"at a corner, tilted", unit, pose({1.15f, 1.05f, 1.12f}, tilt), block, pose({0, 0.3f, 0}),
       none, 1},
      {"on a tilted box", block, pose({0, 0, 0}, tilt), unit,
       pose(btTransform(tilt) * btVector3(0.2f, 0.985f, 0.1f)), none, 1},
      {"lying along the top", lying, pose({0.2f, 0.745f, 0}), block, pose({0, 0, 0}, turn), alongX,
       1},
      {"lying across the top", block, pose({0, 0, 0}), lying, pose({0, 0.74f, 0.5f}), alongX, 1},
      {"a Z capsule at an edge", alongZ, pose({1.1f, 0.8f, 1.4f}), block, pose({0, 0.2f, 0}), none,
       1},
      {"a capsule without a cylinder", block, pose({0, 0, 0}), stub, pose({0.9f, 0.73f, -1.1f}),
       none, 1},
      {"a sphere on top", ball, pose({0.1f, 0.895f, 0.2f}), block, pose({0, 0, 0}), none, 1},
      {"a sphere at a corner, swapped", block, pose({0, 0, 0}, tilt), ball,
       pose(btTransform(tilt) * btVector3(1.2f, 0.7f, 1.2f)), none, 1},
      {"a box with a margin", unit, pose({0.4f, 1.247f, 0.5f}), rounded, pose({0, 0.25f, 0}), none,
       1},
      {"a box with a margin, at its edge", rounded, pose({0, 0, 0}), unit, pose({1.2f, 0.85f, 0}),
       none, 1},
      {"separated past the threshold", unit, pose({0, 1.265f, 0}), block, pose({0, 0.25f, 0}), none,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome gjk = collide(c.a, c.poseA, c.b, c.poseB, false);
    const Outcome ours = collide(c.a, c.poseA, c.b, c.poseB, true);
    EXPECT_TRUE(ours.closedForm);
    ASSERT_EQ(gjk.manifolds, ours.manifolds);
    ASSERT_EQ(gjk.points.size(), size_t(c.contacts));
    ASSERT_EQ(ours.points.size(), size_t(c.contacts));
    for (int i = 0; i < c.contacts; ++i) {
      const Point& g = gjk.points[size_t(i)];
      const Point& o = ours.points[size_t(i)];
      constexpr float kTolerance = 3e-4f;
      EXPECT_NEAR(g.distance, o.distance, kTolerance);
      EXPECT_LT((g.normalOnB - o.normalOnB).length(), kTolerance);
      EXPECT_LT(across(g.onB - o.onB, c.free).length(), kTolerance);
      EXPECT_LT(across(g.onA - o.onA, c.free).length(), kTolerance);
    }
  }
}

TEST(CapsuleBoxAlgorithm, LeavesADeepPenetrationToBullet) {
  // The capsule's core segment reaches into the box: GJK's penetration solver decides, and
  // the result is Bullet's to the bit, in either order.
  btBoxShape block({1, 0.5f, 1});
  block.setMargin(0);
  btCapsuleShape unit(0.25f, 0.5f);
  const btTransform inside = pose({0.5f, 0.6f, 0.2f});
  const btTransform origin = pose({0, 0, 0});
  for (bool capsuleFirst : {true, false}) {
    SCOPED_TRACE(capsuleFirst ? "capsule first" : "box first");
    const Outcome gjk = capsuleFirst ? collide(unit, inside, block, origin, false)
                                     : collide(block, origin, unit, inside, false);
    const Outcome ours = capsuleFirst ? collide(unit, inside, block, origin, true)
                                      : collide(block, origin, unit, inside, true);
    EXPECT_TRUE(ours.closedForm);
    ASSERT_EQ(gjk.points.size(), 1u);
    ASSERT_EQ(ours.points.size(), 1u);
    EXPECT_EQ(gjk.points[0].distance, ours.points[0].distance);
    EXPECT_EQ(gjk.points[0].normalOnB, ours.points[0].normalOnB);
    EXPECT_EQ(gjk.points[0].onB, ours.points[0].onB);
  }
}

TEST(CapsuleBoxAlgorithm, TakesTheMiddleOfAStretchParallelToAFace) {
  const btVector3 half(1, 0.5f, 1);
  struct Case {
    btVector3 a, d;
    btVector3 onSegment, onBox;
  };
  const Case cases[] = {
      // Upright beside the +x face, reaching above the box: the shared height's middle.
      {{1.5f, 0, 0}, {0, 2, 0}, {1.5f, 0.25f, 0}, {1, 0.25f, 0}},
      // Lying above the top across all of it and past both sides.
      {{-3, 0.8f, 0.2f}, {6, 0, 0}, {0, 0.8f, 0.2f}, {0, 0.5f, 0.2f}},
      // Lying along x and pointing away from the +x face: its near end, not a middle.
      {{1.2f, 0.3f, 0}, {0.6f, 0, 0}, {1.2f, 0.3f, 0}, {1, 0.3f, 0}},
      // A point: the sphere's centre.
      {{0.3f, 0.9f, -0.4f}, {0, 0, 0}, {0.3f, 0.9f, -0.4f}, {0.3f, 0.5f, -0.4f}},
  };
  for (const Case& c : cases) {
    const SegmentBoxClosest r = closestSegmentBox(c.a, c.d, half);
    EXPECT_LT((r.onSegment - c.onSegment).length(), 1e-5f);
    EXPECT_LT((r.onBox - c.onBox).length(), 1e-5f);
    EXPECT_NEAR(r.distance2, (c.onSegment - c.onBox).length2(), 1e-5f);
  }
}

}  // namespace
}  // namespace tl
