// Bodies at the component level: falling and resting, velocities, kinematic bodies,
// constraints, explosions, transforms moved directly or through a parent, and bodies that
// come and go.
#include <cmath>

#include "platform/core/Log.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace tl::test {
namespace {

// The step length that frames(n) is expected to advance n times; the expected distances below are
// built from it.
constexpr float kDt = 0.02f;

TEST_F(PhysicsTest, BodyFallsAndComesToRestOnAFloor) {
  floor();
  Rigidbody& body = ball("Ball", {0, 3, 0});
  // Two seconds: the 2.5 m drop to the resting height of 0.5, the ball's radius, takes about 0.7 s
  // and the rest is for settling.
  frames(100);
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(body.position().y, body.transform().position().y, 1e-6f);
  EXPECT_LT(vec::magnitude(body.velocity()), 0.05f);
  frames(150);  // two seconds at rest
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, VelocityMovesTheBodyByVelocityTimesStep) {
  Rigidbody& body = ball("Ball", {1, 2, 3}, /*gravity=*/false);
  const Vector3 v{3, -1, 2};
  body.setVelocity(v);
  frames(1);
  const Vector3 p = body.transform().position();
  // One step carries x from 1 to 1 + 3 * 0.02 = 1.06. The velocity is then compared exactly, since
  // with gravity off nothing may alter it.
  EXPECT_NEAR(p.x, 1 + v.x * kDt, 1e-5f);
  EXPECT_NEAR(p.y, 2 + v.y * kDt, 1e-5f);
  EXPECT_NEAR(p.z, 3 + v.z * kDt, 1e-5f);
  EXPECT_EQ(body.velocity(), v);

  // Before the body exists, the velocity is the starting one (as the level field is).
  World::CreationBatch batch(world);
  GameObject& o = object("Late", {0, 0, 0});
  auto& late = o.addComponent<Rigidbody>();
  late.setUseGravity(false);
  late.setVelocity({0, 0, 5});
  o.addComponent<SphereCollider>();
  // Reads the field itself: while the batch is open there is no body to hold the velocity, so the
  // setter has to leave it here for the body to start with.
  EXPECT_EQ(late.velocity_, Vector3(0, 0, 5));
}

TEST_F(PhysicsTest, StartingVelocityFromTheLevelField) {
  GameObject& o = *built([&] {
    GameObject& made = object("Thrown", {0, 10, 0});
    auto& body = made.addComponent<Rigidbody>();
    // These are plain field writes, with no setter to pass them on, so the body has to read them
    // when it is made. The expected travel is 10 * 5 * 0.02 = 1 m.
    body.useGravity_ = false;
    body.velocity_ = {0, 0, 5};
    made.addComponent<BoxCollider>();
    return &made;
  });
  frames(10);
  EXPECT_NEAR(o.transform().position().z, 10 * 5 * kDt, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodiesAreNotPushedButPushWhenMoved) {
  floor();
  GameObject& wall = object("Wall", {0, 1, 0});
  auto& wallBody = wall.addComponent<Rigidbody>();
  wallBody.setKinematic(true);
  wall.addComponent<BoxCollider>().setSize({1, 2, 4});
  Rigidbody& thrown = ball("Thrown", {-3, 0.5f, 0});
  thrown.setVelocity({10, 0, 0});
  frames(50);
  EXPECT_EQ(wall.transform().position(), Vector3(0, 1, 0));
  // The wall is 1 m wide, so its face is at -0.5 and a ball of radius 0.5 stops with its centre
  // near -1. Unhindered, 10 m/s for one second would have taken it to x = 7.
  EXPECT_LT(thrown.transform().position().x, -0.9f);  // stopped at the wall's face

  // Moved by MovePosition, the kinematic wall travels and shoves the ball along.
  const float ballX = thrown.transform().position().x;
  // MovePosition takes a target, not an offset, so each round adds to where the last frame left
  // the wall. Forty moves of 0.05 m bring it from 0 to -2.
  for (int i = 0; i < 40; ++i) {
    wallBody.MovePosition(wall.transform().position() + Vector3{-0.05f, 0, 0});
    frames(1);
  }
  EXPECT_NEAR(wall.transform().position().x, -2.0f, 1e-4f);
  EXPECT_LT(thrown.transform().position().x, ballX - 1.5f);
}

TEST_F(PhysicsTest, ConstraintsHold) {
  struct Case {
    const char* name;
    std::vector<RigidbodyConstraints> list;
    // What is expected to change: the x position, the y position and the rotation.
    bool xFree, yFree, turns;
  };
  const Case cases[] = {
      {"None", {}, true, true, true},
      {"FreezePositionX", {RigidbodyConstraints::FreezePositionX}, false, true, true},
      {"FreezePosition+Rotation",
       {RigidbodyConstraints::FreezePosition, RigidbodyConstraints::FreezeRotation},
       false,
       false,
       false},
      {"FreezeAll", {RigidbodyConstraints::FreezeAll}, false, false, false},
  };
  // Cases stay in the same world, so each is built 10 m further along x, out of reach of the one
  // before.
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = *built([&] {
      GameObject& made = object(c.name, {x, 5, 0});
      made.addComponent<Rigidbody>().constraintList_ = c.list;
      made.addComponent<BoxCollider>();
      return &made;
    });
    auto& body = *o.getComponent<Rigidbody>();
    // Every freedom gets its own drive: this force for x, the torque for turning, and gravity for
    // y.
    body.AddForce({200, 0, 0});
    body.AddTorque({0, 0, 50});
    frames(10);
    const Vector3 p = o.transform().position();
    // Exact comparisons on purpose: a frozen axis may not drift even by a rounding error, while a
    // free one only has to differ.
    EXPECT_EQ(p.x != x, c.xFree);
    EXPECT_EQ(p.y != 5, c.yFree);
    EXPECT_EQ(o.transform().rotation() != rot::identity, c.turns);
    x += 10;
  }
  // Set through the flags, the list names the groups.
  Rigidbody& body = ball("Flags", {100, 0, 0});
  // The flags are given with the rotation first, but the list comes back with the position first:
  // its order is fixed and does not follow the caller's.
  body.setConstraints(static_cast<int>(RigidbodyConstraints::FreezeRotation) |
                      static_cast<int>(RigidbodyConstraints::FreezePositionY));
  EXPECT_EQ(body.constraintList_,
            (std::vector<RigidbodyConstraints>{RigidbodyConstraints::FreezePositionY,
                                               RigidbodyConstraints::FreezeRotation}));
  frames(10);
  // Gravity is on for this ball, so staying at exactly 0 shows that the flags reached the body and
  // not just the list.
  EXPECT_EQ(body.transform().position().y, 0);
}

TEST_F(PhysicsTest, ExplosionFallsOffToZeroAtTheRadius) {
  const float radius = 4, force = 10;
  const float distances[] = {1, 2, 3, 4, 6};
  std::vector<Rigidbody*> bodies;
  for (float d : distances) bodies.push_back(&ball("B", {d, 0, 0}, /*gravity=*/false));
  // Impulses show in the velocity at once, so no frame is run; one would let neighbouring balls,
  // which touch at 1 m apart, disturb each other.
  for (Rigidbody* b : bodies) b->AddExplosionForce(force, {0, 0, 0}, radius, 0, ForceMode::Impulse);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // The falloff is linear in the distance to the ball's centre: 7.5 at 1 m, 5 at 2 m, 2.5 at 3 m
    // and 0 from 4 m on. Reading the impulse directly as a speed relies on a mass of 1.
    const float expected = distances[i] >= radius ? 0 : force * (1 - distances[i] / radius);
    EXPECT_NEAR(bodies[i]->velocity().x, expected, 1e-4f) << distances[i];
    EXPECT_NEAR(bodies[i]->velocity().y, 0, 1e-6f);
  }
}

TEST_F(PhysicsTest, TransformsAndBodiesStayInStepBothWays) {
  // A crowd moving its own transform carries its child units' bodies along.
  GameObject& crowd = object("Crowd", {0, 0, 0});
  GameObject& unit = object("Unit", {1, 0, 0}, &crowd.transform());
  auto& body = unit.addComponent<Rigidbody>();
  body.setUseGravity(false);
  unit.addComponent<CapsuleCollider>();
  body.setVelocity({0, 0, 1});
  for (int i = 0; i < 10; ++i) {
    // The parent's move and the body's own velocity must add up: x goes from 1 to 6 through the
    // parent, while z gains 10 * 0.02 = 0.2 from the simulation. Carrying the body along must not
    // turn into speed, which is why the velocity is checked too.
    crowd.transform().translate({0.5f, 0, 0});
    frames(1);
  }
  EXPECT_NEAR(unit.transform().position().x, 1 + 10 * 0.5f, 1e-4f);
  EXPECT_NEAR(unit.transform().position().z, 10 * 1 * kDt, 1e-4f);
  EXPECT_NEAR(body.position().x, unit.transform().position().x, 1e-5f);
  EXPECT_NEAR(vec::magnitude(body.velocity() - Vector3{0, 0, 1}), 0, 1e-5f);  // kept

  // A direct teleport, and a rotation through the parent.
  unit.transform().setPosition({0, 7, 0});
  frames(1);
  EXPECT_NEAR(body.position().y, 7, 1e-5f);
  // This also swings the unit around the crowd's position; only the resulting turn is checked.
  crowd.transform().setRotation(rot::euler({0, 90, 0}));
  frames(1);
  EXPECT_LT(rot::angle(body.rotation(), rot::euler({0, 90, 0})), 0.01f);
}

TEST_F(PhysicsTest, ChildCollidersAndStaticCollidersFollowTheirTransforms) {
  // A static collider under a moving parent, and a compound part moved on its body.
  GameObject& mover = object("Mover", {0, 0, 0});
  auto& wall = object("Wall", {0, 0, 0}, &mover.transform()).addComponent<BoxCollider>();
  GameObject& bodyObject = object("Body", {20, 0, 0});
  auto& body = bodyObject.addComponent<Rigidbody>();
  body.setUseGravity(false);
  auto& part = object("Part", {20, 0, 0}, &bodyObject.transform()).addComponent<SphereCollider>();
  // The part has no Rigidbody of its own and belongs to the one on its parent. The wall's parent
  // has none, so it counts as static.
  EXPECT_EQ(part.attachedRigidbody(), &body);
  EXPECT_EQ(wall.attachedRigidbody(), nullptr);

  mover.transform().setPosition({5, 0, 0});
  part.transform().setLocalPosition({0, 0, 3});
  frames(1);
  // The small spheres look at the new places: the wall moved with its parent to x = 5, and the
  // part sits at the body's 20, 0, 0 plus its local 0, 0, 3.
  EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.1f), std::vector<Collider*>{&wall});
  EXPECT_EQ(Physics::OverlapSphere({20, 0, 3}, 0.1f), std::vector<Collider*>{&part});
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
  // The body's own frame did not move: only its part did.
  EXPECT_NEAR(bodyObject.transform().position().x, 20, 1e-5f);
}

TEST_F(PhysicsTest, ScaleAndFieldsWrittenDirectlyReachTheShape) {
  floor();
  Rigidbody& body = ball("Big", {0, 3, 0});
  // Doubling the scale doubles the radius to 1, so the ball has to rest at y = 1 and not at 0.5.
  body.transform().setLocalScale({2, 2, 2});
  frames(100);
  EXPECT_NEAR(body.transform().position().y, 1.0f, 0.02f);

  auto& box = object("Box", {10, 2, 0}).addComponent<BoxCollider>();
  // Widens the box from x 9.5..10.5 to 7..13, which takes in the probe at 12.5. A direct field
  // write is noticed in the next frame, so the query before it still misses.
  box.size_ = {6, 1, 1};
  EXPECT_TRUE(Physics::OverlapSphere({12.5f, 2, 0}, 0.1f).empty());
  frames(1);
  EXPECT_EQ(Physics::OverlapSphere({12.5f, 2, 0}, 0.1f), std::vector<Collider*>{&box});
}

TEST_F(PhysicsTest, ABodyAddedLaterTakesOverItsCollidersAndReleasesThemWhenDestroyed) {
  floor();
  GameObject& o = object("Crate", {0, 3, 0});
  auto& box = o.addComponent<BoxCollider>();
  frames(5);
  EXPECT_EQ(o.transform().position().y, 3);  // static so far

  auto& body = o.addComponent<Rigidbody>();
  // The takeover happens when the component is added, without waiting for a frame.
  EXPECT_EQ(box.attachedRigidbody(), &body);
  frames(100);
  EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f);

  o.transform().setPosition({0, 3, 0});
  Destroy(body);
  frames(1);
  // The height is taken after the frame that removes the body, so the test does not depend on
  // where exactly that frame leaves the crate. From then on it must not move at all.
  const float y = o.transform().position().y;
  frames(20);
  EXPECT_EQ(o.transform().position().y, y);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  // The collider outlives its body and is still found, now as a static one.
  EXPECT_EQ(Physics::OverlapSphere({0, y, 0}, 0.1f), std::vector<Collider*>{&box});
}

TEST_F(PhysicsTest, InstantiatedCopiesGetBodiesOfTheirOwn) {
  floor();
  GameObject& tpl = world.createTemplate("Unit");
  tpl.addComponent<Rigidbody>().angularDrag_ = 0;
  tpl.addComponent<SphereCollider>();
  GameObject& a = Instantiate(tpl, {0, 2, 0}, rot::identity);
  // Copied from a live instance, not from the template: the copy must not take over the body id
  // that the first one already uses.
  GameObject& b = Instantiate(a, {5, 4, 0}, rot::identity);
  frames(150);
  EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(b.transform().position().x, 5, 1e-3f);
  EXPECT_NE(a.getComponent<Rigidbody>()->bodyId_, b.getComponent<Rigidbody>()->bodyId_);
}

TEST_F(PhysicsTest, DisabledBodiesAndDeactivatedObjectsLeaveTheSimulation) {
  floor();
  Rigidbody& body = ball("Ball", {0, 3, 0});
  body.setEnabled(false);
  frames(20);
  EXPECT_EQ(body.transform().position().y, 3);
  body.setEnabled(true);
  // Five seconds, enough to fall from 3, settle and go to sleep, which the next part of the test
  // needs.
  frames(250);
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
  EXPECT_TRUE(body.IsSleeping());

  // A body asleep on a floor that goes wakes up and falls.
  GameObject& floorObject = Physics::OverlapSphere({0, -0.5f, 0}, 0.1f).front()->gameObject();
  floorObject.setActive(false);
  // In 30 steps a body falls about 1.8 m, from 0.5 to about -1.3. The limit of -1 therefore leaves
  // room for only a frame or two of delay in waking up.
  frames(30);
  EXPECT_LT(body.transform().position().y, -1);
}

TEST_F(PhysicsTest, ASleepingBodyFallsWhenItsSupportMovesAway) {
  BoxCollider& ground = floor();
  Rigidbody& body = ball("Ball", {0, 1, 0});
  frames(250);
  // Stops the test if the ball is awake, since an awake one would fall anyway and prove nothing
  // about waking.
  ASSERT_TRUE(body.IsSleeping());
  ground.transform().setPosition({100, -0.5f, 0});
  frames(30);
  EXPECT_LT(body.transform().position().y, -1);
}

TEST_F(PhysicsTest, BadValuesAreReportedNotThrown) {
  CaptureLog log;
  Rigidbody& body = ball("Ball", {0, 0, 0});
  body.setMass(-1);
  body.setVelocity({NAN, 0, 0});
  body.AddExplosionForce(1, {0, 0, 0}, -1);
  body.transform().setPosition({INFINITY, 0, 0});
  // Layer 40 is out of range: layer masks have 32 bits.
  Physics::IgnoreLayerCollision(3, 40);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
  // Six bad values were given and six messages are expected, one warning and five errors. Running
  // two frames shows that a bad value left in place is not reported again in each of them.
  frames(2);
  EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
  EXPECT_EQ(log.texts(LogLevel::Error).size(), 5u);
}

TEST_F(PhysicsTest, TheSameSceneGivesTheSamePoses) {
  auto run = [](std::vector<Vector3>& out) {
    // Each run builds and drops a scene of its own, so nothing can carry over from the first to
    // the second.
    PhysicsScene scene;
    scene.floor();
    std::vector<Rigidbody*> bodies;
    // The uneven offsets, such as 0.3, 5, 0.4 for ball 4, make the balls tumble over each other,
    // so a change in the order of contacts would show in the end positions.
    for (int i = 0; i < 20; ++i)
      bodies.push_back(&scene.ball("B", {0.3f * static_cast<float>(i % 3), 1.0f + i, 0.1f * i}));
    scene.frames(120);
    for (Rigidbody* b : bodies) out.push_back(b->transform().position());
  };
  std::vector<Vector3> first, second;
  run(first);
  run(second);
  // Compared without a tolerance: the same scene must give the same floats.
  EXPECT_EQ(first, second);
}

TEST_F(PhysicsTest, DescriptionNamesTheLevelFields) {
  const TypeDesc& t = Rigidbody::staticType();
  EXPECT_TRUE(t.engine);
  for (const char* name :
       {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints", "velocity"})
    EXPECT_TRUE(t.field(name) && t.field(name)->levelData) << name;
  // This one is described as well, but as a runtime value that level data does not set.
  EXPECT_FALSE(t.field("currentVelocity")->levelData);
  const EnumDesc& e = enumDesc<RigidbodyConstraints>();
  // 126 is binary 1111110, so it includes the 2 of FreezePositionX and leaves the lowest bit
  // unset.
  EXPECT_EQ(e.find("FreezeAll")->value, 126);
  EXPECT_EQ(e.find("FreezePositionX")->value, 2);
  EXPECT_EQ(e.find("None")->value, 0);
  EXPECT_TRUE(CapsuleCollider::staticType().field("direction"));
}

}  // namespace
}  // namespace tl::test
