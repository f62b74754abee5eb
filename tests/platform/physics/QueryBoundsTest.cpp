// Overlap queries between steps find shapes where they are now, whatever the broadphase
// still holds: after a step (which moves bodies after making their bounds) and after
// teleports, on a layer of few shapes (tested one by one) and on a crowded one (through the
// broadphase); and a world past Bullet's default pool sizes keeps working.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace tl {
namespace {

constexpr float kDt = 0.02f;
constexpr float kRadius = 0.25f;
constexpr int kCrowdLayer = 3, kFewLayer = 5;

ShapeDesc sphereOn(int layer, float radius = kRadius, bool trigger = false) {
  ShapeDesc d;
  d.geometry = ShapeGeometry::sphere(radius);
  d.layer = layer;
  d.isTrigger = trigger;
  return d;
}

struct Ball {
  BodyId body;
  ShapeId shape;
};

class QueryBoundsTest : public ::testing::Test {
 protected:
  PhysicsWorld world{{0, 0, 0}};
  std::vector<Ball> crowd, few;
  ShapeId rider;  // a trigger riding on few[0], on the sparse layer

  void SetUp() override {
    // 120 balls 2 m apart on one layer, 3 on another, never meeting.
    for (int i = 0; i < 123; ++i) {
      BodyDesc d;
      d.pose.position = {float(i % 12) * 2, 0, float(i / 12) * 2};
      d.useGravity = false;
      Ball b{world.createBody(d), {}};
      b.shape = world.addShape(sphereOn(i < 120 ? kCrowdLayer : kFewLayer), b.body);
      (i < 120 ? crowd : few).push_back(b);
    }
    rider = world.addShape(sphereOn(kFewLayer, 0.1f, true), few[0].body);
  }

  // Each ball starts the step at rest and a force moves it 1 m along x within the step:
  // Bullet's bounds, swept along the velocity the step starts with, miss where it ends.
  void step() {
    for (const std::vector<Ball>* list : {&crowd, &few}) {
      for (const Ball& b : *list) {
        world.setVelocity(b.body, {0, 0, 0});
        world.addForce(b.body, {2500, 0, 0});
      }
    }
    world.step(kDt);
  }

  // Every ball is found by a small sphere at its centre, through each mask that holds its
  // layer, and by nothing else than what its centre's sphere reaches.
  void expectFoundWhereTheyAre(const char* when) {
    const uint32_t masks[] = {1u << kCrowdLayer, 1u << kFewLayer,
                              (1u << kCrowdLayer) | (1u << kFewLayer)};
    for (uint32_t mask : masks) {
      for (const std::vector<Ball>* list : {&crowd, &few}) {
        for (const Ball& b : *list) {
          const bool onMask = (mask >> world.shapeLayer(b.shape)) & 1u;
          const std::vector<ShapeId> found =
              world.overlapSphere(world.position(b.body), 0.05f, mask);
          const bool hit = std::find(found.begin(), found.end(), b.shape) != found.end();
          EXPECT_EQ(hit, onMask) << when << ", mask " << mask << ", shape " << b.shape.value;
        }
      }
    }
    EXPECT_EQ(world.overlapSphere(world.position(few[0].body), 0.01f, 1u << kFewLayer),
              (std::vector<ShapeId>{few[0].shape, rider}))
        << when;
    // Where the first crowd ball stood at the start there is nothing any more.
    EXPECT_TRUE(world.overlapSphere({0, 0, 0}, 0.3f, ~0u).empty()) << when;
  }
};

TEST_F(QueryBoundsTest, QueriesFindShapesWhereTheStepOrATeleportLeftThem) {
  step();
  expectFoundWhereTheyAre("after a step");
  // Teleports after the layers were brought up to date, and before.
  world.setPose(crowd[7].body, {{100, 0, 50}, {1, 0, 0, 0}});
  world.setPose(few[0].body, {{-100, 0, 50}, {1, 0, 0, 0}});
  expectFoundWhereTheyAre("after teleports");
  step();
  world.setPose(crowd[8].body, {{100, 0, -50}, {1, 0, 0, 0}});
  world.setPose(few[1].body, {{-100, 0, -50}, {1, 0, 0, 0}});
  expectFoundWhereTheyAre("after a step and teleports");
  // The step picks the teleports up by itself: a ball put onto another one touches it.
  world.setPose(crowd[9].body, {world.position(crowd[10].body), {1, 0, 0, 0}});
  step();
  bool touching = false;
  for (const ContactEvent& e : world.contactEvents())
    touching |= e.phase == ContactPhase::Begin &&
                std::minmax(e.a.shape.value, e.b.shape.value) ==
                    std::minmax(crowd[9].shape.value, crowd[10].shape.value);
  EXPECT_TRUE(touching);
}

TEST(QueryPools, AWorldPastBulletsDefaultPoolsKeepsWorkingAsPairsComeAndGo) {
  // 4,400 balls on a floor: more contact manifolds and pair algorithms than Bullet's
  // default pools (4,096 each) hold. Half are taken away and put back, so items go back to
  // every pool and come out of it again.
  PhysicsWorld world;
  ShapeDesc floor;
  floor.geometry = ShapeGeometry::box({60, 0.5f, 60});
  floor.pose.position = {0, -0.5f, 0};
  world.addShape(floor);
  std::vector<Ball> balls;
  auto add = [&](int i) {
    BodyDesc d;
    d.pose.position = {float(i % 66) * 0.6f - 20, kRadius, float(i / 66) * 0.6f - 20};
    Ball b{world.createBody(d), {}};
    b.shape = world.addShape(sphereOn(0), b.body);
    return b;
  };
  for (int i = 0; i < 4400; ++i) balls.push_back(add(i));
  world.step(kDt);
  // Neighbours' bounds overlap too: they have manifolds of their own, without touching.
  EXPECT_GT(world.stats().manifolds, 4400u);
  EXPECT_EQ(world.stats().touchingPairs, 4400u);
  for (int i = 0; i < 4400; i += 2) {
    world.removeShape(balls[size_t(i)].shape);
    world.removeBody(balls[size_t(i)].body);
  }
  world.step(kDt);
  EXPECT_EQ(world.stats().touchingPairs, 2200u);
  for (int i = 0; i < 4400; i += 2) balls[size_t(i)] = add(i);
  world.step(kDt);
  EXPECT_EQ(world.stats().touchingPairs, 4400u);
}

}  // namespace
}  // namespace tl
