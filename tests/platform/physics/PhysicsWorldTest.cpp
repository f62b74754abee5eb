/*
 * Tests PhysicsWorld directly through descriptors and ids, with no game objects or components
 * involved. The fixture gives each test a fresh world; a test adds static shapes and bodies,
 * advances the world with step() and then reads poses, velocities, overlap queries or contact
 * events. contactEvents() holds the events of the last step alone, so tests that count over time
 * read it after every step, often through run(). Expected numbers are worked out from the step
 * length, and shapes are placed so that a rule shows up as a clear difference in position or event
 * count.
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace tl {
namespace {

using ForceMode = PhysicsWorld::ForceMode;

// Expected values are derived from this step: 50 steps make one second, and a speed of 5 covers
// 0.1 per step.
constexpr float kDt = 0.02f;

// The position is in world space for a shape added without a body, and relative to the body when
// one is given. A floor at y = -0.5 is therefore placed in the world, while a ball's sphere at the
// origin sits on its body's centre.
ShapeDesc shapeDesc(ShapeGeometry geometry, Vector3 position = {0, 0, 0}, int layer = 0,
                    bool trigger = false, uint64_t tag = 0) {
  ShapeDesc d;
  d.geometry = geometry;
  d.pose.position = position;
  d.layer = layer;
  d.isTrigger = trigger;
  d.tag = tag;
  return d;
}

// Mass stays at the descriptor's default, which the expected values below take as 1. Angular drag
// is zeroed so that spin is damped only where a test asks for it.
BodyDesc bodyAt(Vector3 position, bool gravity = true) {
  BodyDesc d;
  d.pose.position = position;
  d.useGravity = gravity;
  d.angularDrag = 0;
  return d;
}

struct Counts {
  int begin = 0, stay = 0, end = 0;
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorld world{{0, -9.81f, 0}};

  // A 40 x 1 x 40 floor whose top is at y = 0.
  ShapeId addFloor(int layer = 0) {
    // box() takes half extents: 0.5 above a centre at y = -0.5 puts the top at 0.
    return world.addShape(shapeDesc(ShapeGeometry::box({20, 0.5f, 20}), {0, -0.5f, 0}, layer));
  }

  BodyId addBall(Vector3 position, float radius = 0.5f, bool gravity = true, int layer = 0,
                 uint64_t tag = 0) {
    // The body comes first because addShape needs its id. The sphere is its first shape, so tests
    // fetch it as bodyShapes(ball)[0].
    BodyId b = world.createBody(bodyAt(position, gravity));
    world.addShape(shapeDesc(ShapeGeometry::sphere(radius), {0, 0, 0}, layer, false, tag), b);
    return b;
  }

  // Steps n times and counts the events naming both shapes.
  Counts run(int steps, ShapeId a, ShapeId b) {
    Counts c;
    for (int i = 0; i < steps; ++i) {
      world.step(kDt);
      for (const ContactEvent& e : world.contactEvents()) {
        // Either side may hold either shape, so callers can name the two in any order. Events of
        // other pairs are skipped.
        bool named = (e.a.shape == a && e.b.shape == b) || (e.a.shape == b && e.b.shape == a);
        if (!named) continue;
        if (e.phase == ContactPhase::Begin) ++c.begin;
        if (e.phase == ContactPhase::Stay) ++c.stay;
        if (e.phase == ContactPhase::End) ++c.end;
      }
    }
    return c;
  }

  int eventsThisStep(ContactPhase phase) {
    int n = 0;
    for (const ContactEvent& e : world.contactEvents()) n += e.phase == phase;
    return n;
  }
};

TEST_F(PhysicsWorldTest, BodyFallsAndComesToRestOnStaticFloor) {
  addFloor();
  BodyId ball = addBall({0, 3, 0});
  // The 2.5 m drop takes about 0.7 s of these 8 s; the rest gives the ball time to settle and fall
  // asleep.
  for (int i = 0; i < 400; ++i) world.step(kDt);
  EXPECT_NEAR(world.position(ball).y, 0.5f, 0.02f);
  EXPECT_NEAR(world.position(ball).x, 0.0f, 1e-4f);
  EXPECT_LT(vec::magnitude(world.velocity(ball)), 0.05f);
  EXPECT_TRUE(world.isSleeping(ball));
  // Waking it does not make it sink.
  world.wakeUp(ball);
  for (int i = 0; i < 50; ++i) world.step(kDt);
  EXPECT_NEAR(world.position(ball).y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, VelocitySetBeforeAStepMovesTheBodyByVelocityTimesStep) {
  BodyId ball = addBall({1, 2, 3}, 0.5f, /*gravity=*/false);
  Vector3 v{2, -1, 0.5f};
  world.setVelocity(ball, v);
  world.step(kDt);
  Vector3 p = world.position(ball);
  // The new velocity already counts in this step: x goes from 1 to 1 + 2 * 0.02 = 1.04, y from 2
  // to 1.98 and z from 3 to 3.01.
  EXPECT_NEAR(p.x, 1 + v.x * kDt, 1e-6f);
  EXPECT_NEAR(p.y, 2 + v.y * kDt, 1e-6f);
  EXPECT_NEAR(p.z, 3 + v.z * kDt, 1e-6f);
  EXPECT_EQ(world.velocity(ball), v);
}

TEST_F(PhysicsWorldTest, GravityAcceleratesOnlyBodiesThatUseIt) {
  BodyId falling = addBall({0, 10, 0});
  BodyId floating = addBall({5, 10, 0}, 0.5f, false);
  for (int i = 0; i < 10; ++i) world.step(kDt);
  // Ten steps of gravity add up to -9.81 * 10 * 0.02 = -1.962 m/s. The floating ball must not have
  // moved at all, so it is compared exactly.
  EXPECT_NEAR(world.velocity(falling).y, -9.81f * 10 * kDt, 1e-4f);
  EXPECT_EQ(world.position(floating), Vector3(5, 10, 0));
  world.setUseGravity(floating, true);
  world.step(kDt);
  EXPECT_LT(world.velocity(floating).y, 0);
}

TEST_F(PhysicsWorldTest, KinematicBodiesAreNotPushedButPush) {
  world.setGravity({0, 0, 0});
  BodyDesc wallDesc = bodyAt({0, 0, 0});
  wallDesc.isKinematic = true;
  BodyId wall = world.createBody(wallDesc);
  world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 2, 2})), wall);
  BodyId ball = addBall({-3, 0, 0});
  // Without the wall the ball would reach x = 7 in this second. The wall's face is at x = -0.5, so
  // a ball of radius 0.5 has to stop with its centre near -1.
  world.setVelocity(ball, {10, 0, 0});
  for (int i = 0; i < 50; ++i) world.step(kDt);
  EXPECT_EQ(world.position(wall), Vector3(0, 0, 0));
  EXPECT_LT(world.position(ball).x, -0.99f);  // stopped at the wall's face

  // Moving the kinematic body into a resting one pushes it along.
  BodyId resting = addBall({3, 0, 0});
  // The comma makes the move and the step one loop body, so every target is followed by its own
  // step. The targets run from x = 0 to 4.9, and the wall's front face ends at 5.4.
  for (int i = 0; i < 50; ++i)
    world.movePose(wall, {{i * 0.1f, 0, 0}, rot::identity}), world.step(kDt);
  EXPECT_GT(world.position(resting).x, 5.4f);
  EXPECT_NEAR(world.position(wall).x, 4.9f, 1e-5f);
  // A kinematic body's velocity follows from its last move: 0.1 in 0.02 s is 5 m/s.
  EXPECT_NEAR(world.velocity(wall).x, 5.0f, 1e-3f);

  // A teleport is no motion: the kinematic body has no velocity afterwards.
  world.setPose(wall, {{-20, 0, 0}, rot::identity});
  world.step(kDt);
  EXPECT_EQ(world.velocity(wall), Vector3(0, 0, 0));
}

TEST_F(PhysicsWorldTest, FrozenAxesHoldAgainstGravityContactsAndVelocities) {
  world.setGravity({0, -9.81f, 0});
  addFloor();
  // Upright capsules with frozen X/Z rotation, hit high on the side by a fast ball.
  BodyDesc unitDesc = bodyAt({0, 1, 0});
  // The capsule is 2 high in total, so centred at y = 1 it stands on the floor. The ball arrives
  // at y = 1.7, where a hit would tip an upright body that was free to turn about X or Z.
  unitDesc.constraints = kFreezeRotationX | kFreezeRotationZ;
  BodyId unit = world.createBody(unitDesc);
  world.addShape(shapeDesc(ShapeGeometry::capsule(0.25f, 2)), unit);
  BodyId bullet = addBall({-3, 1.7f, 0.1f}, 0.2f, false);
  world.setVelocity(bullet, {20, 0, 0});

  // A body frozen along X and in Y, pushed along X by another.
  BodyDesc pinnedDesc = bodyAt({6, 3, 0});
  // The pusher works along the frozen X axis, while gravity pulls along the frozen Y axis. Z stays
  // free, so the test can tell a frozen axis from a body that does not move at all.
  pinnedDesc.constraints = kFreezePositionX | kFreezePositionY;
  BodyId pinned = world.createBody(pinnedDesc);
  world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f})), pinned);
  BodyId pusher = addBall({4, 3, 0.2f}, 0.5f, false);
  world.setVelocity(pusher, {5, 0, 0});
  world.setVelocity(pinned, {3, 3, 1});  // only the free Z part takes

  for (int i = 0; i < 120; ++i) world.step(kDt);
  Quaternion q = world.pose(unit).rotation;
  // Frozen axes are compared exactly: a tiny drift in each step would add up over a long run.
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
  EXPECT_GT(world.position(unit).x, 0.1f);  // it was hit and slid
  EXPECT_EQ(world.position(pinned).x, 6.0f);
  EXPECT_EQ(world.position(pinned).y, 3.0f);
  EXPECT_GT(world.position(pinned).z, 1.0f);
  EXPECT_EQ(world.velocity(pinned).x, 0.0f);
  EXPECT_EQ(world.velocity(pinned).y, 0.0f);
  // The box's near face is at x = 5.5, so the pusher of radius 0.5 should come no further than
  // about 5.0.
  EXPECT_LT(world.position(pusher).x, 5.1f);
}

TEST_F(PhysicsWorldTest, IgnoredLayerPairsPassThroughAndNeverReport) {
  world.setGravity({0, 0, 0});
  world.setLayerCollision(9, 9, false);
  BodyId a = addBall({-2, 0, 0}, 0.5f, false, 9);
  BodyId b = addBall({2, 0, 0}, 0.5f, false, 9);
  BodyId c = addBall({-2, 5, 0}, 0.5f, false, 9);
  BodyId d = addBall({2, 5, 0}, 0.5f, false, 0);
  // Each pair closes head-on. In 2 s at 2 m/s a ball covers 4 m, so a and b end in each other's
  // starting places if nothing stops them, while c and d must stay on their own sides.
  for (BodyId id : {a, c}) world.setVelocity(id, {2, 0, 0});
  for (BodyId id : {b, d}) world.setVelocity(id, {-2, 0, 0});
  int events = 0;
  for (int i = 0; i < 100; ++i) {
    world.step(kDt);
    // Counts events with a on either side, of any phase; even one would mean that the ignored pair
    // was still reported.
    for (const ContactEvent& e : world.contactEvents()) events += e.a.body == a || e.b.body == a;
  }
  EXPECT_EQ(events, 0);
  EXPECT_NEAR(world.position(a).x, 2, 1e-4f);
  EXPECT_NEAR(world.position(b).x, -2, 1e-4f);
  EXPECT_LT(world.position(c).x, 0);  // layers 9 and 0 still collide
  EXPECT_GT(world.position(d).x, 0);
  EXPECT_FALSE(world.layersCollide(9, 9));
  EXPECT_TRUE(world.layersCollide(9, 0));
}

TEST_F(PhysicsWorldTest, ChangingTheLayerMatrixLaterRefilesExistingColliders) {
  world.setGravity({0, 0, 0});
  BodyId a = addBall({-2, 0, 0}, 0.5f, false, 3);
  BodyId b = addBall({2, 0, 0}, 0.5f, false, 4);
  // This step runs while layers 3 and 4 still collide, so the change below has to reach shapes
  // that are already in the world, not just ones added later.
  world.step(kDt);
  world.setLayerCollision(3, 4, false);
  world.setVelocity(a, {2, 0, 0});
  world.setVelocity(b, {-2, 0, 0});
  for (int i = 0; i < 100; ++i) world.step(kDt);
  // 2 s at 2 m/s takes a from -2 to 2, right through b.
  EXPECT_NEAR(world.position(a).x, 2, 1e-3f);
}

TEST_F(PhysicsWorldTest, TriggerBeginsAndEndsOncePerEntryAndPushesNothing) {
  world.setGravity({0, 0, 0});
  ShapeId gate = world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 2, 2}), {0, 0, 0}, 0, true));
  BodyId ball = addBall({-3, 0, 0}, 0.5f, false);
  ShapeId ballShape = world.bodyShapes(ball)[0];
  world.setVelocity(ball, {5, 0, 0});
  // 60 steps of 0.1 m take the ball from x = -3 to 3. Gate and ball overlap while the centre is
  // within 1 of the origin, which is 2 m or about 20 steps, so there are well over 5 stays.
  Counts first = run(60, gate, ballShape);  // passes through once
  EXPECT_EQ(first.begin, 1);
  EXPECT_EQ(first.end, 1);
  EXPECT_GT(first.stay, 5);
  // An exact match: a trigger must not change the velocity even slightly.
  EXPECT_EQ(world.velocity(ball), Vector3(5, 0, 0));
  world.setVelocity(ball, {-5, 0, 0});
  Counts back = run(60, gate, ballShape);
  EXPECT_EQ(back.begin, 1);
  EXPECT_EQ(back.end, 1);
  // Events name the trigger and both sides' kinds.
  world.setPose(ball, {{0, 0, 0}, rot::identity});
  world.step(kDt);
  ASSERT_EQ(world.contactEvents().size(), 1u);
  const ContactEvent& e = world.contactEvents()[0];
  EXPECT_TRUE(e.isTrigger);
  // The gate was added first and is side a. It belongs to no body, so its kind is Static and its
  // body id is invalid.
  EXPECT_EQ(e.a.shape, gate);
  EXPECT_TRUE(e.a.isTrigger);
  EXPECT_EQ(e.a.kind, BodyKind::Static);
  EXPECT_FALSE(e.a.body.valid());
  EXPECT_EQ(e.b.body, ball);
  EXPECT_EQ(e.b.kind, BodyKind::Dynamic);
}

TEST_F(PhysicsWorldTest, EachTriggerOfACompoundBodyEntersAndExitsOnce) {
  world.setGravity({0, 0, 0});
  // Layer 1: the body's solid core; layer 2: its two trigger parts, which overlap the core
  // (a body's own shapes never report each other); the static post on layer 3 meets only
  // the triggers.
  world.setLayerCollision(1, 3, false);
  ShapeId post = world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {0, 0, 0}, 3));
  BodyId body = world.createBody(bodyAt({-4, 0, 0}, false));
  world.addShape(shapeDesc(ShapeGeometry::capsule(0.3f, 1), {0, 0, 0}, 1), body);
  ShapeId front =
      world.addShape(shapeDesc(ShapeGeometry::sphere(0.4f), {0.5f, 0, 0}, 2, true), body);
  ShapeId back =
      world.addShape(shapeDesc(ShapeGeometry::sphere(0.4f), {-0.5f, 0, 0}, 2, true), body);
  // 100 steps at 4 m/s move the body 8 m, from x = -4 to 4, and carry both triggers through the
  // post.
  world.setVelocity(body, {4, 0, 0});
  Counts f, b;
  for (int i = 0; i < 100; ++i) {
    world.step(kDt);
    for (const ContactEvent& e : world.contactEvents()) {
      // The post was added first and is side a. An event between the body's own shapes, or between
      // the core and the post, would fail one of these two checks.
      ASSERT_EQ(e.a.shape, post);
      ASSERT_TRUE(e.b.shape == front || e.b.shape == back);
      // Each trigger has its own counter, so two begins from one part cannot hide a missing begin
      // from the other.
      Counts& c = e.b.shape == front ? f : b;
      c.begin += e.phase == ContactPhase::Begin;
      c.end += e.phase == ContactPhase::End;
    }
  }
  EXPECT_EQ(f.begin, 1);
  EXPECT_EQ(f.end, 1);
  EXPECT_EQ(b.begin, 1);
  EXPECT_EQ(b.end, 1);
  EXPECT_NEAR(world.position(body).x, 4, 1e-4f);  // nothing pushed it
}

TEST_F(PhysicsWorldTest, CollisionBeginsOncePerTouch) {
  ShapeId floor = addFloor();
  BodyId ball = addBall({0, 2, 0});
  ShapeId ballShape = world.bodyShapes(ball)[0];
  // The 1.5 m fall takes about 0.55 s, or 28 steps, which leaves some 170 of the 200 steps for
  // stays.
  Counts landing = run(200, floor, ballShape);
  EXPECT_EQ(landing.begin, 1);
  EXPECT_EQ(landing.end, 0);
  EXPECT_GT(landing.stay, 100);
  // Teleporting the ball off the floor ends the touch. Both the end and the begin of the second
  // landing fall within the next run.
  world.setPose(ball, {{0, 2, 0}, rot::identity});
  Counts again = run(200, floor, ballShape);
  EXPECT_EQ(again.end, 1);
  EXPECT_EQ(again.begin, 1);
  // Without Stay events only the transitions are listed.
  world.setReportStay(false);
  // The ball is still resting on the floor, so a Stay would be due here. The step is needed
  // because the list still holds the events of the previous one.
  world.step(kDt);
  EXPECT_TRUE(world.contactEvents().empty());
}

// Thousands of pairs at once (a crowd's worth) come in the same ascending order of their
// shape ids as a handful do, each pair once.
TEST_F(PhysicsWorldTest, ManyTouchingPairsReportOnceEachInAscendingOrder) {
  addFloor();
  // 36 by 36 balls of radius 0.5 stand 1 apart, so neighbours just touch. The floor gives 1296
  // pairs and the grid up to 2 * 36 * 35 = 2520 more, so the 2000 asked for below cannot be met by
  // floor contacts alone.
  for (int x = 0; x < 36; ++x)
    for (int z = 0; z < 36; ++z) addBall({float(x) - 17.5f, 0.5f, float(z) - 17.5f});
  auto pairs = [&] {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const ContactEvent& e : world.contactEvents())
      out.push_back({e.a.shape.value, e.b.shape.value});
    return out;
  };
  world.step(kDt);
  const auto begun = pairs();
  // Nothing touched before the first step, so every event in it has to be a Begin.
  EXPECT_EQ(eventsThisStep(ContactPhase::Begin), int(begun.size()));
  EXPECT_GT(begun.size(), 2000u);  // the floor under every ball, and neighbours side by side
  // Strictly ascending: no pair out of order, none twice.
  EXPECT_EQ(std::adjacent_find(begun.begin(), begun.end(), std::greater_equal<>()), begun.end());
  // Nothing has parted by the second step, so the same pairs come back in the same order, now as
  // Stay.
  world.step(kDt);
  EXPECT_EQ(eventsThisStep(ContactPhase::Stay), int(begun.size()));
  EXPECT_EQ(pairs(), begun);
}

TEST_F(PhysicsWorldTest, OnlyPairsWithABodyOnTheRightSideReport) {
  world.setGravity({0, 0, 0});
  // Both helpers return the shape id, since run() matches events by shape. The kinematic box puts
  // its position on the body, the static one on the shape itself.
  auto kinematicBox = [&](Vector3 p, bool trigger) {
    BodyDesc d = bodyAt(p, false);
    d.isKinematic = true;
    BodyId b = world.createBody(d);
    return world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {0, 0, 0}, 0, trigger),
                          b);
  };
  auto staticBox = [&](Vector3 p, bool trigger) {
    return world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), p, 0, trigger));
  };
  struct Case {
    const char* name;
    bool firstKinematic, firstTrigger, secondKinematic, secondTrigger, reports;
  };
  // Two solids report only if one of them is dynamic, and these cases have no dynamic body, so
  // both kinematic solid pairs stay silent. With a trigger, a kinematic body on either side is
  // enough, but static against static is not.
  const Case cases[] = {
      {"static solid / static trigger", false, false, false, true, false},
      {"kinematic solid / static solid", true, false, false, false, false},
      {"kinematic solid / kinematic solid", true, false, true, false, false},
      {"kinematic solid / static trigger", true, false, false, true, true},
      {"kinematic trigger / static solid", true, true, false, false, true},
  };
  float x = 0;
  for (const Case& c : cases) {
    ShapeId first = c.firstKinematic ? kinematicBox({x, 0, 0}, c.firstTrigger)
                                     : staticBox({x, 0, 0}, c.firstTrigger);
    ShapeId second = c.secondKinematic ? kinematicBox({x + 0.5f, 0, 0}, c.secondTrigger)
                                       : staticBox({x + 0.5f, 0, 0}, c.secondTrigger);
    // The boxes are 1 wide and 0.5 apart, so they overlap from the start. The first step shows the
    // begin, and the second shows that it does not repeat.
    Counts n = run(2, first, second);
    EXPECT_EQ(n.begin, c.reports ? 1 : 0) << c.name;
    // Shapes of earlier cases stay in the world, so each case moves 10 along X to keep clear of
    // them.
    x += 10;
  }
}

TEST_F(PhysicsWorldTest, DisablingOrRemovingATouchingShapeEndsSilentlyOrWithAnEvent) {
  world.setGravity({0, 0, 0});
  ShapeId zone = world.addShape(shapeDesc(ShapeGeometry::box({2, 2, 2}), {0, 0, 0}, 0, true));
  BodyId ball = addBall({0, 0, 0}, 0.5f, false);
  ShapeId ballShape = world.bodyShapes(ball)[0];
  // The ball rests inside the zone throughout. Everything that follows comes from switching or
  // removing shapes and bodies, not from motion.
  EXPECT_EQ(run(1, zone, ballShape).begin, 1);

  world.setShapeEnabled(ballShape, false);  // silent by default
  Counts silent = run(3, zone, ballShape);
  EXPECT_EQ(silent.end + silent.stay + silent.begin, 0);

  world.setShapeEnabled(ballShape, true);
  // A silent switch-off still forgets the pair, so enabling the shape again gives a new begin
  // rather than a stay.
  EXPECT_EQ(run(1, zone, ballShape).begin, 1);
  world.setShapeEnabled(ballShape, false, ContactEnd::Report);
  // With ContactEnd::Report the end arrives in the step after the call, once, and no stay follows
  // it.
  Counts reported = run(3, zone, ballShape);
  EXPECT_EQ(reported.end, 1);
  EXPECT_EQ(reported.stay, 0);

  world.setShapeEnabled(ballShape, true);
  EXPECT_EQ(run(1, zone, ballShape).begin, 1);
  // Switching off the whole body treats the pairs of its shapes the same way.
  world.setBodyEnabled(ball, false, ContactEnd::Report);
  EXPECT_EQ(run(2, zone, ballShape).end, 1);
  world.setBodyEnabled(ball, true);
  EXPECT_EQ(run(1, zone, ballShape).begin, 1);

  world.removeShape(ballShape, ContactEnd::Report);
  world.step(kDt);
  ASSERT_EQ(world.contactEvents().size(), 1u);
  EXPECT_EQ(world.contactEvents()[0].phase, ContactPhase::End);
  // The End event still names the removed shape and its body, although the shape's id is no longer
  // valid for calls such as shapeTag().
  EXPECT_EQ(world.contactEvents()[0].b.shape, ballShape);
  EXPECT_EQ(world.contactEvents()[0].b.body, ball);
  EXPECT_FALSE(world.contains(ballShape));
  EXPECT_THROW(world.shapeTag(ballShape), std::invalid_argument);

  ShapeId second = world.addShape(shapeDesc(ShapeGeometry::sphere(0.5f)), ball);
  EXPECT_EQ(run(1, zone, second).begin, 1);
  world.removeBody(ball);  // its shape stays as a static one: static against static trigger
  // The shape still overlaps the zone, but without a body it no longer makes a reporting pair. The
  // default removal is silent, so no end is listed either.
  Counts gone = run(2, zone, second);
  EXPECT_EQ(gone.end + gone.stay, 0);
  EXPECT_TRUE(world.contains(second));
  EXPECT_FALSE(world.shapeBody(second).valid());
}

TEST_F(PhysicsWorldTest, QueriesRespectTheLayerMaskAndTheExactShape) {
  // A unit box at the origin; its corner (0.5, 0.5, 0.5) lies sqrt(0.75) from the origin.
  ShapeId box = world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {0, 0, 0}, 4));
  ShapeId trigger = world.addShape(shapeDesc(ShapeGeometry::sphere(0.5f), {5, 0, 0}, 6, true));
  BodyId unit = world.createBody(bodyAt({10, 0, 0}, false));
  ShapeId capsule = world.addShape(shapeDesc(ShapeGeometry::capsule(0.25f, 2), {0, 0, 0}, 9), unit);
  const uint32_t all = ~0u;

  Vector3 diagonal = vec::normalized(Vector3(1, 1, 1));
  // The sphere's centre lies on the diagonal, 0.301 past the corner, so a radius of 0.3 misses by
  // 0.001. Along each axis its bounds reach down to about 0.37, inside the box's 0.5, so a test of
  // bounds alone would report a hit.
  float corner = std::sqrt(0.75f);
  // A sphere whose surface stops just short of the corner: its bounds overlap the box.
  EXPECT_TRUE(world.overlapSphere(diagonal * (corner + 0.301f), 0.3f, all).empty());
  EXPECT_EQ(world.overlapSphere(diagonal * (corner + 0.299f), 0.3f, all),
            std::vector<ShapeId>{box});
  // Capsule: radius 0.25 about the segment y in [-0.75, 0.75] at x = 10.
  EXPECT_TRUE(world.overlapSphere({10, 0.75f + 0.25f + 0.101f, 0}, 0.1f, all).empty());
  // At y = 0.7 the capsule's side is at x = 10.25. A query of radius 0.1 at 10.34 reaches 10.24
  // and touches; at 10.36 it reaches only 10.26 and misses.
  EXPECT_EQ(world.overlapSphere({10.34f, 0.7f, 0}, 0.1f, all), std::vector<ShapeId>{capsule});
  EXPECT_TRUE(world.overlapSphere({10.36f, 0.7f, 0}, 0.1f, all).empty());

  // Mask and triggers; results in creation order.
  std::vector<ShapeId> everything = world.overlapSphere({5, 0, 0}, 6, all);
  // Radius 6 about x = 5 covers -1 to 11, which takes in all three shapes, the trigger included.
  EXPECT_EQ(everything, (std::vector<ShapeId>{box, trigger, capsule}));
  // Bit n of the mask stands for layer n, so this asks for layers 4 and 9 and leaves out the
  // trigger on 6.
  EXPECT_EQ(world.overlapSphere({5, 0, 0}, 6, (1u << 4) | (1u << 9)),
            (std::vector<ShapeId>{box, capsule}));
  EXPECT_EQ(world.overlapSphere({5, 0, 0}, 6, 1u << 6), std::vector<ShapeId>{trigger});
  EXPECT_TRUE(world.overlapSphere({5, 0, 0}, 6, 1u << 5).empty());

  // A box turned 45 degrees about Y reaches sqrt(2) * 0.5 along X.
  Quaternion turned = rot::angleAxis(45, vec::up);
  // The turned box reaches 0.707 along X. From 1.2 its edge comes to 0.493, just inside the unit
  // box's face at 0.5; from 1.22 it stops at 0.513.
  EXPECT_EQ(world.overlapBox({1.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, turned, all),
            std::vector<ShapeId>{box});
  EXPECT_TRUE(world.overlapBox({1.22f, 0, 0}, {0.5f, 0.5f, 0.5f}, turned, all).empty());

  // Disabled shapes are not found; queries see where bodies went in the last step.
  world.setShapeEnabled(box, false);
  EXPECT_TRUE(world.overlapSphere({0, 0, 0}, 0.1f, all).empty());
  // A force changes the velocity inside the step, past what Bullet's swept bounds expect.
  world.addForce(unit, {0, 0, 2500});
  world.step(kDt);
  // With mass 1 the force adds 2500 * 0.02 = 50 m/s, which moves the capsule 1 m along Z within
  // the same step. The query has to find it there, not at its old place.
  EXPECT_EQ(world.overlapSphere({10, 0, 1}, 0.1f, all), std::vector<ShapeId>{capsule});
}

TEST_F(PhysicsWorldTest, QueriesReportEachPartOfACompoundByItsOwnLayer) {
  BodyId body = world.createBody(bodyAt({0, 0, 0}, false));
  ShapeId left =
      world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {-1, 0, 0}, 1), body);
  ShapeId right =
      world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {1, 0, 0}, 2), body);
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 3, ~0u), (std::vector<ShapeId>{left, right}));
  // The parts fill x = -1.5 to -0.5 and 0.5 to 1.5, so a small sphere at x = 1 must name the right
  // part alone, although both belong to one body.
  EXPECT_EQ(world.overlapSphere({1, 0, 0}, 0.1f, ~0u), std::vector<ShapeId>{right});
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 3, 1u << 1), std::vector<ShapeId>{left});
}

TEST_F(PhysicsWorldTest, EachSolidPartOfACompoundMeetsOnlyTheLayersOfItsOwnLayer) {
  world.setLayerCollision(1, 3, false);
  ShapeId floor = addFloor(3);
  BodyId body = world.createBody(bodyAt({0, 2, 0}));
  // This part hangs 0.5 lower than the other: its underside starts at y = 1, the solid part's at
  // 1.5. It would reach the floor first if its layer met the floor's.
  ShapeId ghostly =
      world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {-1, -0.5f, 0}, 1), body);
  ShapeId solid =
      world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {1, 0, 0}, 2), body);
  int ghostlyEvents = 0, solidBegins = 0;
  for (int i = 0; i < 150; ++i) {
    world.step(kDt);
    for (const ContactEvent& e : world.contactEvents()) {
      // The floor was added first and is side a. Any event without it, such as one between the two
      // parts, fails here.
      ASSERT_EQ(e.a.shape, floor);
      ghostlyEvents += e.b.shape == ghostly;
      solidBegins += e.b.shape == solid && e.phase == ContactPhase::Begin;
    }
  }
  EXPECT_EQ(ghostlyEvents, 0);
  // At least one, not exactly one: the body tips after landing, so the solid part may leave the
  // floor and touch it again.
  EXPECT_GE(solidBegins, 1);
  // Only the layer-2 part holds the body up, so it tips over towards the other part.
  EXPECT_GT(rot::angle(world.pose(body).rotation, rot::identity), 10.0f);
}

TEST_F(PhysicsWorldTest, CompoundBodyHasItsCentreOfMassBetweenItsPartsAndKeepsItsPose) {
  BodyId body = world.createBody(bodyAt({3, 0, 0}, false));
  world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {0, 0, 0}), body);
  EXPECT_EQ(world.centerOfMass(body), Vector3(3, 0, 0));
  // A part twice as wide on the right moves the centre of mass a third of the way there.
  world.addShape(shapeDesc(ShapeGeometry::box({1, 0.5f, 0.5f}), {3, 0, 0}), body);
  // The parts weigh by volume: 1 at offset 0 and 2 at offset 3 give (1 * 0 + 2 * 3) / 3 = 2 from
  // the body's origin, so x = 5 in the world.
  EXPECT_NEAR(world.centerOfMass(body).x, 3 + 2.0f, 1e-5f);
  // The pose stays with the body's origin; adding a part shifts the centre of mass but not the
  // reported position.
  EXPECT_EQ(world.position(body), Vector3(3, 0, 0));
  // A central push moves the body without turning it.
  world.addForce(body, {0, 30, 0}, ForceMode::Impulse);
  world.step(kDt);
  // An impulse of 30 on mass 1 gives 30 m/s. It acts at the centre of mass, not at the body's
  // origin 2 m away, so there is no turn and the rotation stays exactly the identity.
  EXPECT_NEAR(world.velocity(body).y, 30.0f, 1e-4f);
  EXPECT_EQ(world.pose(body).rotation, rot::identity);
}

TEST_F(PhysicsWorldTest, ExplosionPushFallsOffLinearlyToZeroAtTheRadius) {
  world.setGravity({0, 0, 0});
  const float radius = 4;
  const float distances[] = {1, 2, 3, 4, 5};
  std::vector<BodyId> bodies;
  for (float d : distances) {
    bodies.push_back(addBall({d, 0, 0}, 0.1f, false));
    world.setPose(bodies.back(), {{d, d * 10, 0}, rot::identity});  // apart from each other
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    // The centre shares the body's height, so the distance is distances[i], all of it along X.
    Vector3 centre{0, distances[i] * 10, 0};
    world.addExplosionForce(bodies[i], 8, centre, radius, 0, ForceMode::Impulse);
    // Strength 8 and radius 4 give 6, 4 and 2 at distances 1, 2 and 3, then 0 at 4. At 5 the
    // formula would turn negative, which max() cuts to 0: there is no pull outside the radius.
    float expected = std::max(0.0f, 8 * (1 - distances[i] / radius));  // mass 1
    // Read without a step: an impulse changes the velocity at once.
    EXPECT_NEAR(world.velocity(bodies[i]).x, expected, 1e-5f) << distances[i];
    EXPECT_EQ(world.velocity(bodies[i]).y, 0.0f);
  }
  // The upwards modifier lowers the centre for the direction only: the push lifts.
  BodyId lifted = addBall({2, 100, 0}, 0.1f, false);
  world.addExplosionForce(lifted, 8, {0, 100, 0}, radius, 2, ForceMode::Impulse);
  Vector3 v = world.velocity(lifted);
  // The strength still uses the real distance of 2, so it is 8 * (1 - 2/4) = 4. The direction is
  // taken from a centre 2 lower, which makes it a 45 degree diagonal with equal x and y.
  EXPECT_NEAR(vec::magnitude(v), 4, 1e-4f);
  EXPECT_NEAR(v.x, v.y, 1e-5f);
  // As a force it acts over one step: the same change, spread over dt.
  BodyId pushed = addBall({0, 200, 1}, 0.1f, false);
  world.addExplosionForce(pushed, 8, {0, 200, 0}, radius, 0, ForceMode::Force);
  world.step(kDt);
  // At distance 1 the force is 8 * (1 - 1/4) = 6, so one step adds 6 * 0.02 = 0.12 m/s. The second
  // step must add nothing, as a force lasts for one step.
  EXPECT_NEAR(world.velocity(pushed).z, 6 * kDt, 1e-5f);
  world.step(kDt);
  EXPECT_NEAR(world.velocity(pushed).z, 6 * kDt, 1e-5f);
}

TEST_F(PhysicsWorldTest, ForceModesScaleByMassAndStepAsNamed) {
  // 10 along X and 10 about Y on a 2 kg unit box, whose inertia is 1/3 about each axis.
  struct Case {
    ForceMode mode;
    float velocity, turn;  // after one step
  };
  // Force is divided by mass or inertia and multiplied by the step: 10 / 2 * 0.02 = 0.1 m/s, and
  // 10 * 3 * 0.02 = 0.6 of turn. Acceleration leaves out the mass, Impulse leaves out the step,
  // and VelocityChange leaves out both and gives a plain 10.
  const Case cases[] = {{ForceMode::Force, 10 / 2.0f * kDt, 10 * 3 * kDt},
                        {ForceMode::Acceleration, 10 * kDt, 10 * kDt},
                        {ForceMode::Impulse, 10 / 2.0f, 10 * 3},
                        {ForceMode::VelocityChange, 10, 10}};
  float z = 0;
  for (const Case& c : cases) {
    // z grows by 5 for each case, so the boxes, which all stay in the world, never touch.
    BodyDesc d = bodyAt({0, 0, z += 5}, false);
    d.mass = 2;
    BodyId body = world.createBody(d);
    world.addShape(shapeDesc(ShapeGeometry::box({0.5f, 0.5f, 0.5f})), body);
    world.addForce(body, {10, 0, 0}, c.mode);
    world.addTorque(body, {0, 10, 0}, c.mode);
    world.step(kDt);
    EXPECT_NEAR(world.velocity(body).x, c.velocity, 1e-4f) << int(c.mode);
    EXPECT_NEAR(world.angularVelocity(body).y, c.turn, 1e-3f) << int(c.mode);
  }
}

TEST_F(PhysicsWorldTest, DragDividesTheVelocityEveryStep) {
  BodyId ball = addBall({0, 0, 0}, 0.5f, false);
  world.setDrag(ball, 3);
  world.setAngularDrag(ball, 1);
  world.setVelocity(ball, {10, 0, 0});
  world.setAngularVelocity(ball, {0, 4, 0});
  world.step(kDt);
  // Drag 3 turns 10 into 10 / 1.06 = 9.434. Dividing by 1 + drag * dt cannot reverse the velocity,
  // however strong the drag. The position below moves by the reduced speed, so drag is applied
  // before the move.
  float v1 = 10 / (1 + 3 * kDt);
  EXPECT_NEAR(world.velocity(ball).x, v1, 1e-5f);
  EXPECT_NEAR(world.position(ball).x, v1 * kDt, 1e-6f);
  EXPECT_NEAR(world.angularVelocity(ball).y, 4 / (1 + kDt), 1e-5f);
  for (int i = 0; i < 9; ++i) world.step(kDt);
  // The first step and these nine make ten divisions by 1.06, which leaves about 5.58 m/s.
  EXPECT_NEAR(world.velocity(ball).x, 10 / std::pow(1 + 3 * kDt, 10.0f), 1e-4f);
}

TEST_F(PhysicsWorldTest, KinematicSwitchFreezesAndReleasesABody) {
  addFloor();
  BodyId ball = addBall({0, 3, 0});
  // The ball is already falling when it is made kinematic, so holding still means that the old
  // speed is not carried on.
  for (int i = 0; i < 10; ++i) world.step(kDt);
  world.setKinematic(ball, true);
  Vector3 held = world.position(ball);
  for (int i = 0; i < 10; ++i) world.step(kDt);
  EXPECT_EQ(world.position(ball), held);
  world.setKinematic(ball, false);
  // The centre is 1 above the ball with a radius of 2, so the push is 1 * (1 - 1/2) = 0.5 m/s
  // downward. Once released, the body has to answer to forces again.
  world.addExplosionForce(ball, 1, held + Vector3(0, 1, 0), 2, 0, ForceMode::Impulse);
  world.step(kDt);
  EXPECT_LT(world.position(ball).y, held.y);
}

TEST_F(PhysicsWorldTest, TwoIdenticalWorldsGiveIdenticalPosesBitForBit) {
  auto build = [](PhysicsWorld& w) {
    w.addShape(shapeDesc(ShapeGeometry::box({20, 0.5f, 20}), {0, -0.5f, 0}));
    std::vector<BodyId> ids;
    // Capsules stand in rows of eight, 0.7 apart, with each row set higher and further back than
    // the last. Both worlds have to be filled in the same order for their results to be
    // comparable.
    for (int i = 0; i < 60; ++i) {
      BodyDesc d =
          bodyAt({float(i % 8) * 0.7f - 2.5f, 1.0f + float(i / 8) * 0.3f, float(i / 8) * 0.6f});
      d.constraints = kFreezeRotationX | kFreezeRotationZ;
      BodyId b = w.createBody(d);
      w.addShape(shapeDesc(ShapeGeometry::capsule(0.25f, 1)), b);
      ids.push_back(b);
    }
    return ids;
  };
  PhysicsWorld w1, w2;
  std::vector<BodyId> a = build(w1), b = build(w2);
  for (int s = 0; s < 200; ++s) {
    for (size_t i = 0; i < a.size(); ++i) {
      Vector3 p1 = w1.position(a[i]), p2 = w2.position(b[i]);
      // Every capsule is steered towards x = 0, z = 2, so the crowd presses together and the
      // result depends on many contacts being solved in the same order. Each world is steered from
      // its own positions, so a difference would feed back and grow.
      w1.setVelocity(a[i], Vector3(-p1.x, w1.velocity(a[i]).y, 2 - p1.z) * 0.5f);
      w2.setVelocity(b[i], Vector3(-p2.x, w2.velocity(b[i]).y, 2 - p2.z) * 0.5f);
    }
    w1.step(kDt);
    w2.step(kDt);
  }
  for (size_t i = 0; i < a.size(); ++i) {
    Pose p1 = w1.pose(a[i]), p2 = w2.pose(b[i]);
    // Bytes are compared, not values, so even 0.0 against -0.0 would count as a difference.
    EXPECT_EQ(std::memcmp(&p1, &p2, sizeof(Pose)), 0) << i;
  }
  EXPECT_EQ(w1.contactEvents().size(), w2.contactEvents().size());
}

TEST_F(PhysicsWorldTest, ChangingAShapeLayerEndsPairsItNoLongerMeets) {
  world.setLayerCollision(5, 0, false);
  ShapeId floor = addFloor();
  BodyId ball = addBall({0, 0.5f, 0});
  ShapeId ballShape = world.bodyShapes(ball)[0];
  // The ball starts at its resting height, touching the floor, so the pair begins in the first
  // steps.
  EXPECT_EQ(run(5, floor, ballShape).begin, 1);
  world.setShapeLayer(ballShape, 5);
  Counts after = run(30, floor, ballShape);
  // The shape is still enabled and close to the floor, so the end comes from the layer change
  // alone, and without asking for a report.
  EXPECT_EQ(after.end, 1);
  EXPECT_LT(world.position(ball).y, 0);  // it fell through
}

TEST_F(PhysicsWorldTest, BadInputIsRefused) {
  BodyId ball = addBall({0, 0, 0});
  BodyDesc massless;
  massless.mass = 0;
  EXPECT_THROW(world.createBody(massless), std::invalid_argument);
  EXPECT_THROW(world.addShape(shapeDesc(ShapeGeometry::sphere(-1))), std::invalid_argument);
  EXPECT_THROW(world.addShape(shapeDesc(ShapeGeometry::capsule(1, 2, 3))), std::invalid_argument);
  // Layers run from 0 to 31, one for each bit of the query mask, so 32 is the first one refused
  // here and -1 is refused below.
  EXPECT_THROW(world.addShape(shapeDesc(ShapeGeometry::sphere(1), {}, 32)), std::invalid_argument);
  // No body with this id was ever created; the shape is refused rather than added as a static one.
  EXPECT_THROW(world.addShape(shapeDesc(ShapeGeometry::sphere(1)), BodyId{77}),
               std::invalid_argument);
  EXPECT_THROW(world.setVelocity(ball, {NAN, 0, 0}), std::invalid_argument);
  EXPECT_THROW(world.setLayerCollision(-1, 0, false), std::invalid_argument);
  EXPECT_THROW(world.step(0), std::invalid_argument);
  EXPECT_THROW(world.overlapSphere({0, 0, 0}, -1, ~0u), std::invalid_argument);
  // From here on the id is stale. It is refused at once, also for a second removal, and still
  // after the next step; a default BodyId is refused in the same way.
  world.removeBody(ball);
  EXPECT_THROW(world.position(ball), std::invalid_argument);
  EXPECT_THROW(world.removeBody(ball), std::invalid_argument);
  world.step(kDt);
  EXPECT_THROW(world.position(ball), std::invalid_argument);
  EXPECT_THROW(world.position(BodyId{}), std::invalid_argument);
}

}  // namespace
}  // namespace tl
