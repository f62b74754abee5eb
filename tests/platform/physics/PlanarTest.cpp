// Planar bodies: upright, held at their height, one sphere or vertical capsule. Two of them
// are kept apart in 2D by the world itself; Bullet never pairs them, and everything else
// about them (the floor, obstacles, triggers, queries, other bodies) is still Bullet's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace tl {
namespace {

constexpr float kDt = 0.02f;
constexpr float kSlop = 0.005f;  // the overlap the separation leaves
constexpr uint32_t kUpright = kFreezePositionY | kFreezeRotationX | kFreezeRotationZ;

struct Unit {
  BodyId body;
  ShapeId shape;
};

class PlanarWorldTest : public ::testing::Test {
 protected:
  PhysicsWorld world{{0, -9.81f, 0}};

  ShapeId addFloor() {
    ShapeDesc floor;
    floor.geometry = ShapeGeometry::box({20, 0.5f, 20});
    floor.pose.position = {0, -0.5f, 0};
    return world.addShape(floor);
  }

  // A unit-sized capsule standing on the floor (its bottom at y = 0).
  Unit addUnit(Vector3 at, uint32_t constraints = kUpright, float mass = 1,
               ShapeGeometry geometry = ShapeGeometry::capsule(0.25f, 1, 1, {0, 0.5f, 0})) {
    BodyDesc d;
    d.pose.position = at;
    d.mass = mass;
    d.angularDrag = 0;
    d.constraints = constraints;
    BodyId body = world.createBody(d);
    ShapeDesc s;
    s.geometry = geometry;
    return {body, world.addShape(s, body)};
  }

  float distanceXZ(BodyId a, BodyId b) {
    Vector3 d = world.position(b) - world.position(a);
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
};

TEST_F(PlanarWorldTest, OnlyUprightBodiesWithOneCircleShapeArePlanar) {
  struct Case {
    const char* what;
    uint32_t constraints;
    ShapeGeometry geometry;
    bool kinematic;
    bool planar;
  };
  const Case cases[] = {
      {"capsule", kUpright, ShapeGeometry::capsule(0.25f, 1, 1, {0, 0.5f, 0}), false, true},
      {"sphere", kUpright | kFreezeRotationY, ShapeGeometry::sphere(0.3f), false, true},
      {"free to fall", kFreezeRotationX | kFreezeRotationZ, ShapeGeometry::sphere(0.3f), false,
       false},
      {"free to tilt", kFreezePositionY | kFreezeRotationX, ShapeGeometry::sphere(0.3f), false,
       false},
      {"lying capsule", kUpright, ShapeGeometry::capsule(0.25f, 1, 0), false, false},
      {"off its axis", kUpright, ShapeGeometry::sphere(0.3f, {0.1f, 0, 0}), false, false},
      {"box", kUpright, ShapeGeometry::box({0.3f, 0.3f, 0.3f}), false, false},
      {"kinematic", kUpright, ShapeGeometry::sphere(0.3f), true, false},
  };
  for (const Case& c : cases) {
    PhysicsWorld w;
    BodyDesc d;
    d.constraints = c.constraints;
    d.isKinematic = c.kinematic;
    BodyId body = w.createBody(d);
    ShapeDesc s;
    s.geometry = c.geometry;
    w.addShape(s, body);
    w.step(kDt);
    EXPECT_EQ(w.stats().planarBodies, c.planar ? 1u : 0u) << c.what;
  }

  // A second solid shape makes it a compound; taking it away and freezing makes it planar.
  Unit unit = addUnit({0, 0, 0}, kFreezeRotationX | kFreezeRotationZ);
  ShapeDesc extra;
  extra.geometry = ShapeGeometry::sphere(0.2f);
  ShapeId second = world.addShape(extra, unit.body);
  world.setConstraints(unit.body, kUpright);
  world.step(kDt);
  EXPECT_EQ(world.stats().planarBodies, 0u);
  world.removeShape(second);
  world.step(kDt);
  EXPECT_EQ(world.stats().planarBodies, 1u);
  world.setConstraints(unit.body, kFreezeRotationX | kFreezeRotationZ);
  world.step(kDt);
  EXPECT_EQ(world.stats().planarBodies, 0u);
}

TEST_F(PlanarWorldTest, PlanarPairsArePushedApartByMassWithoutBulletPairs) {
  addFloor();
  // Overlapping by 0.2 m; the heavier one gives way a third as much.
  Unit light = addUnit({0, 0, 0}, kUpright, 1);
  Unit heavy = addUnit({0.3f, 0, 0}, kUpright, 3);
  world.setVelocity(light.body, {1, 0, 0});
  world.step(kDt);

  // Only the two floor pairs reach Bullet.
  EXPECT_EQ(world.stats().overlappingPairs, 2u);
  EXPECT_EQ(world.stats().planarBodies, 2u);
  const float gap = distanceXZ(light.body, heavy.body);
  EXPECT_NEAR(gap, 0.5f - kSlop, 1e-4f);
  const float lightMoved = -world.position(light.body).x + 1 * kDt;
  const float heavyMoved = world.position(heavy.body).x - 0.3f;
  EXPECT_NEAR(lightMoved, 3 * heavyMoved, 1e-3f);
  // Nothing is driving them together any more: momentum is shared as in a plastic impact.
  EXPECT_NEAR(world.velocity(light.body).x, world.velocity(heavy.body).x, 1e-4f);
  EXPECT_NEAR(world.velocity(light.body).x + 3 * world.velocity(heavy.body).x, 1, 1e-3f);
  // Standing on the floor at their height, upright.
  EXPECT_FLOAT_EQ(world.position(light.body).y, 0);
  EXPECT_FLOAT_EQ(world.position(heavy.body).y, 0);

  // Layers set apart let them pass through each other.
  world.setLayerCollision(0, 0, false);
  world.setPose(heavy.body, {world.position(light.body) + Vector3(0.1f, 0, 0), {1, 0, 0, 0}});
  world.setVelocity(light.body, {0, 0, 0});
  world.setVelocity(heavy.body, {0, 0, 0});
  world.step(kDt);
  EXPECT_NEAR(distanceXZ(light.body, heavy.body), 0.1f, 1e-4f);
}

TEST_F(PlanarWorldTest, ContactsBeginOnceStayAndEndLikeBulletsOwn) {
  // The same approach and retreat of two spheres, once planar and once through Bullet
  // (free to move vertically, without gravity): the same events, a step apart at most.
  struct Run {
    int begins = 0, ends = 0, stays = 0, beginStep = -1, endStep = -1;
    bool stayOutside = false;
    size_t bulletPairs = 0;
  };
  auto play = [](bool planar) {
    PhysicsWorld w{{0, 0, 0}};
    auto add = [&](float x) {
      BodyDesc d;
      d.pose.position = {x, 1, 0};
      d.constraints = planar ? kUpright : kFreezeRotationX | kFreezeRotationZ;
      BodyId b = w.createBody(d);
      ShapeDesc s;
      s.geometry = ShapeGeometry::sphere(0.25f);
      w.addShape(s, b);
      return b;
    };
    BodyId a = add(-0.6f), b = add(0.6f);
    Run r;
    for (int step = 0; step < 60; ++step) {
      const float speed = step < 30 ? 1.0f : -1.0f;
      w.setVelocity(a, {speed, 0, 0});
      w.setVelocity(b, {-speed, 0, 0});
      w.step(kDt);
      r.bulletPairs = std::max(r.bulletPairs, w.stats().overlappingPairs);
      for (const ContactEvent& e : w.contactEvents()) {
        if (e.phase == ContactPhase::Begin) ++r.begins, r.beginStep = step;
        if (e.phase == ContactPhase::End) ++r.ends, r.endStep = step;
        if (e.phase == ContactPhase::Stay) {
          ++r.stays;
          r.stayOutside |= r.begins == 0 || r.ends > 0;
        }
      }
    }
    EXPECT_EQ(r.bulletPairs, planar ? 0u : 1u);
    return r;
  };
  const Run bullet = play(false), planar = play(true);
  for (const Run& r : {bullet, planar}) {
    EXPECT_EQ(r.begins, 1);
    EXPECT_EQ(r.ends, 1);
    EXPECT_GT(r.stays, 5);
    EXPECT_FALSE(r.stayOutside);
  }
  EXPECT_NEAR(planar.beginStep, bullet.beginStep, 1);
  EXPECT_NEAR(planar.endStep, bullet.endStep, 1);
  EXPECT_NEAR(planar.stays, bullet.stays, 2);
}

TEST_F(PlanarWorldTest, ANonPlanarBodyInTheCrowdStillGoesThroughBullet) {
  addFloor();
  std::vector<Unit> crowd;
  for (int i = 0; i < 4; ++i) crowd.push_back(addUnit({float(i) * 0.45f, 0, 0}));
  // One of them can fall and tilt: its pairs with its neighbours are Bullet's.
  Unit loose = addUnit({0.9f, 0, 0.45f}, kFreezeRotationX | kFreezeRotationZ);
  world.setVelocity(loose.body, {0, 0, -2});
  for (int i = 0; i < 10; ++i) world.step(kDt);
  EXPECT_EQ(world.stats().planarBodies, 4u);
  // Floor pairs for all five and the loose one's pairs with the units it reaches.
  EXPECT_GT(world.stats().overlappingPairs, 5u);
  // It was stopped by the crowd's units (as Bullet pushes), not let through.
  EXPECT_GT(world.position(loose.body).z, 0.2f);
  for (size_t i = 0; i + 1 < crowd.size(); ++i)
    EXPECT_GT(distanceXZ(crowd[i].body, crowd[i + 1].body), 0.5f - 2 * kSlop);
}

TEST_F(PlanarWorldTest, ASleepingUnitIsWokenAndPushedByAMovingOne) {
  addFloor();
  Unit resting = addUnit({0, 0, 0});
  Unit moving = addUnit({-2, 0, 0});
  for (int i = 0; i < 150 && !world.isSleeping(moving.body); ++i) world.step(kDt);
  ASSERT_TRUE(world.isSleeping(resting.body));
  for (int i = 0; i < 50; ++i) {
    world.setVelocity(moving.body, {2, 0, 0});
    world.step(kDt);
  }
  EXPECT_FALSE(world.isSleeping(resting.body));
  EXPECT_GT(world.position(resting.body).x, 0.3f);
  EXPECT_GT(distanceXZ(moving.body, resting.body), 0.5f - 2 * kSlop);
}

TEST_F(PlanarWorldTest, APackedCrowdMovesTheSameInTwoWorlds) {
  // The worlds' records lie at different addresses; nothing about the order of the passes
  // may depend on that.
  auto play = [](PhysicsWorld& w) {
    std::vector<BodyId> bodies;
    for (int i = 0; i < 64; ++i) {
      BodyDesc d;
      d.pose.position = {float(i % 8) * 0.4f, 0, float(i / 8) * 0.4f};
      d.constraints = kUpright;
      d.mass = 1 + float(i % 3);
      bodies.push_back(w.createBody(d));
      ShapeDesc s;
      s.geometry = ShapeGeometry::capsule(0.25f, 1, 1, {0, 0.5f, 0});
      w.addShape(s, bodies.back());
    }
    std::vector<Vector3> out;
    for (int step = 0; step < 40; ++step) {
      for (BodyId b : bodies) w.setVelocity(b, (Vector3(1.4f, 0, 1.4f) - w.position(b)) * 2.0f);
      w.step(kDt);
    }
    for (BodyId b : bodies) out.push_back(w.position(b));
    return out;
  };
  PhysicsWorld first{{0, -9.81f, 0}}, second{{0, -9.81f, 0}};
  const std::vector<Vector3> a = play(first), b = play(second);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

// Units pair with everything that is not a unit, whichever was made first, as they stand,
// walk, get teleported or are run into.
TEST(PlanarPairsTest, UnitsMeetWhatIsMadeBeforeOrAfterThem) {
  struct Scene {
    PhysicsWorld world{{0, -9.81f, 0}};
    std::map<uint32_t, std::string> names;
    std::map<std::string, BodyId> bodies;

    void shape(const std::string& name, ShapeGeometry geometry, Vector3 at, bool trigger = false,
               BodyId body = {}) {
      ShapeDesc d;
      d.geometry = geometry;
      d.isTrigger = trigger;
      if (!body.valid()) d.pose.position = at;
      names[(body.valid() ? world.addShape(d, body) : world.addShape(d)).value] = name;
    }
    void body(const std::string& name, Vector3 at, ShapeGeometry geometry, uint32_t constraints,
              Vector3 velocity = {0, 0, 0}) {
      BodyDesc d;
      d.pose.position = at;
      d.constraints = constraints;
      d.useGravity = constraints != 0;
      d.velocity = velocity;
      bodies[name] = world.createBody(d);
      shape(name, geometry, at, false, bodies[name]);
    }
    void others() {
      shape("floor", ShapeGeometry::box({20, 0.5f, 20}), {0, -0.5f, 0});
      shape("wall", ShapeGeometry::box({0.8f, 0.5f, 0.15f}), {0.45f, 0.5f, 0.35f});
      shape("zone", ShapeGeometry::box({1.5f, 1, 1.5f}), {0.45f, 0.5f, 0}, true);
      shape("post", ShapeGeometry::box({0.2f, 0.5f, 0.2f}), {-3, 0.5f, 3});
      shape("gate", ShapeGeometry::box({0.5f, 0.5f, 0.5f}), {3, 0.5f, -3}, true);
      body("ball", {0.45f, 0.5f, -0.5f}, ShapeGeometry::sphere(0.3f), 0);
      body("rolling", {-1.5f, 0.5f, -3}, ShapeGeometry::sphere(0.3f), 0, {0, 0, 2});
    }
    void units() {
      const ShapeGeometry capsule = ShapeGeometry::capsule(0.25f, 1, 1, {0, 0.5f, 0});
      for (int i = 0; i < 3; ++i)
        body("u" + std::to_string(i), {0.45f * float(i), 0, 0}, capsule, kUpright);
      body("runner", {-3, 0, 1.5f}, capsule, kUpright, {0, 0, 2});
      body("jumper", {3, 0, 0}, capsule, kUpright);
      body("target", {-1.5f, 0, -1.5f}, capsule, kUpright);
    }
    std::set<std::string> begun() const {
      std::set<std::string> out;
      for (const ContactEvent& e : world.contactEvents()) {
        if (e.phase != ContactPhase::Begin) continue;
        auto [first, second] = std::minmax(names.at(e.a.shape.value), names.at(e.b.shape.value));
        out.insert(first + "-" + second);
      }
      return out;
    }
  };

  const std::set<std::string> firstStep = {
      "ball-u1",  "ball-zone", "floor-jumper", "floor-runner", "floor-target", "floor-u0",
      "floor-u1", "floor-u2",  "u0-u1",        "u0-wall",      "u0-zone",      "u1-u2",
      "u1-wall",  "u1-zone",   "u2-wall",      "u2-zone"};
  const std::set<std::string> later = {"post-runner", "gate-jumper", "rolling-target"};
  for (bool unitsFirst : {false, true}) {
    Scene scene;
    if (unitsFirst) scene.units();
    scene.others();
    if (!unitsFirst) scene.units();
    scene.world.step(kDt);
    EXPECT_EQ(scene.begun(), firstStep) << "units first: " << unitsFirst;
    scene.world.setPose(scene.bodies["jumper"], Pose{{3, 0, -3}, rot::identity});
    std::set<std::string> all;
    for (int i = 0; i < 60; ++i) {
      scene.world.step(kDt);
      for (const std::string& pair : scene.begun()) all.insert(pair);
    }
    for (const std::string& pair : later)
      EXPECT_TRUE(all.count(pair)) << pair << ", units first: " << unitsFirst;
  }
}

TEST_F(PlanarWorldTest, QueriesThroughTheBroadphaseFindTheUnitsOfACrowdedLayer) {
  addFloor();
  std::vector<Unit> crowd;
  for (int i = 0; i < 100; ++i)
    crowd.push_back(addUnit({float(i % 10) - 4.5f, 0, float(i / 10) - 4.5f}));
  for (int round = 0; round < 3; ++round) {
    for (const Unit& u : crowd) world.setVelocity(u.body, {1, 0, 0.5f});
    world.step(kDt * float(1 + round * 10));
    // The first query of a step tests the layer's shapes one by one, the rest walk the
    // broadphase.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Unit& u : crowd) {
        const Vector3 middle = world.position(u.body) + Vector3(0, 0.5f, 0);
        EXPECT_EQ(world.overlapSphere(middle, 0.05f, 1u), std::vector<ShapeId>{u.shape})
            << "round " << round << ", shape " << u.shape.value;
      }
    }
  }
}

TEST_F(PlanarWorldTest, RemovedAndRefiledUnitsLeaveNoPairBehind) {
  addFloor();
  Unit a = addUnit({0, 0, 0});
  Unit b = addUnit({0.45f, 0, 0});
  Unit c = addUnit({0.9f, 0, 0});
  Unit d = addUnit({5, 0, 0});
  world.step(kDt);
  EXPECT_EQ(world.stats().overlappingPairs, 4u);  // the floor's
  // Free to fall and tilt, b is Bullet's again, against both its neighbours.
  world.setConstraints(b.body, kFreezeRotationX | kFreezeRotationZ);
  world.step(kDt);
  EXPECT_EQ(world.stats().planarBodies, 3u);
  EXPECT_EQ(world.stats().overlappingPairs, 6u);
  world.setConstraints(b.body, kUpright);
  world.step(kDt);
  EXPECT_EQ(world.stats().planarBodies, 4u);
  EXPECT_EQ(world.stats().overlappingPairs, 4u);
  world.removeShape(c.shape);
  world.removeBody(c.body);
  world.setPose(d.body, Pose{{0, 0, 0.3f}, rot::identity});  // into a
  world.step(kDt);
  EXPECT_EQ(world.stats().overlappingPairs, 3u);
  EXPECT_GT(distanceXZ(a.body, d.body), 0.3f);
}

// Through the components, as the game's units are made.
struct PlanarUnitTest : test::PhysicsTest {
  Rigidbody& unit(const std::string& name, Vector3 at, bool planar = true) {
    World::CreationBatch batch(world);
    GameObject& o = object(name, at, nullptr, 9);
    auto& body = o.addComponent<Rigidbody>();
    body.constraintList_ = {RigidbodyConstraints::FreezeRotationX,
                            RigidbodyConstraints::FreezeRotationZ};
    if (planar) body.constraintList_.push_back(RigidbodyConstraints::FreezePositionY);
    auto& capsule = o.addComponent<CapsuleCollider>();
    capsule.radius_ = 0.25f;
    capsule.height_ = 1;
    capsule.center_ = {0, 0.5f, 0};
    return body;
  }
};

TEST_F(PlanarUnitTest, StandsOnTheTrackHitsATowerAndIsFoundByQueries) {
  built([&] { return &floor(); });
  auto& tower = object("Tower", {0, 1, 3}).addComponent<BoxCollider>();
  tower.setSize({2, 2, 1});
  Rigidbody& first = unit("First", {0, 0, 0});
  Rigidbody& second = unit("Second", {0, 0, -0.6f});
  auto& log = recorder(first.gameObject());
  for (int i = 0; i < 90; ++i) {
    first.setVelocity({0, first.velocity().y, 2});
    second.setVelocity({0, second.velocity().y, 2});
    frames(1);
  }
  EXPECT_EQ(PhysicsSystem::current()->stats().backend.planarBodies, 2u);
  // On the floor, stopped by the tower's face at z = 2.5, the other unit held behind it.
  EXPECT_FLOAT_EQ(first.transform().position().y, 0);
  EXPECT_NEAR(first.transform().position().z, 2.25f, 0.02f);
  EXPECT_NEAR(second.transform().position().z, first.transform().position().z - 0.5f, 0.01f);
  EXPECT_EQ(log.log, (std::vector<std::string>{"collision-enter Floor", "collision-enter Tower",
                                               "collision-enter Second"}));
  const std::vector<Collider*> found = Physics::OverlapSphere({0, 0.5f, 2.25f}, 0.1f, {1u << 9});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->gameObject(), &first.gameObject());
}

}  // namespace
}  // namespace tl
