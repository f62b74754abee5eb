#include <vector>

#include "HazardFixture.h"
#include "hazards/RotateActivator.h"
#include "hazards/WorldRotator.h"

namespace hazard_test {
namespace {

struct Pose {
  tl::Vector3 position;
  tl::Quaternion rotation;
};

struct WorldRotationTest : HazardTest {
  // The world: a turned root with a track, a block at its far end and a nested post.
  tl::GameObject& worldObject = world.createObject("world");
  WorldRotator& rotator = worldObject.addComponent<WorldRotator>();
  std::vector<tl::Transform*> parts = {&worldObject.transform(), &part("track", {0, 0, 10}),
                                       &part("block", {0, 1, 40})};

  WorldRotationTest() {
    worldObject.transform().setPosition({1, 0, 2});
    worldObject.transform().setEulerAngles({0, 10, 0});
    parts.push_back(&part("post", {3, 0, 0}, parts[2]));
    rotator._duration = 2;
  }
  tl::Transform& part(const std::string& name, tl::Vector3 local, tl::Transform* parent = nullptr) {
    tl::GameObject& o = world.createObject(name, parent ? parent : &worldObject.transform());
    o.transform().setLocalPosition(local);
    return o.transform();
  }
  tl::Transform& point(tl::Vector3 at, tl::Vector3 euler = {0, 0, 0}) {
    tl::GameObject& o = world.createObject("point");
    o.transform().setPosition(at);
    o.transform().setEulerAngles(euler);
    return o.transform();
  }
  std::vector<Pose> poses() const {
    std::vector<Pose> out;
    for (tl::Transform* t : parts) out.push_back({t->position(), t->rotation()});
    return out;
  }
  // Every part must stand where `before` turned by `degrees` about `axis` through `pivot`
  // puts it.
  void expectTurned(const std::vector<Pose>& before, float degrees, tl::Vector3 axis,
                    tl::Vector3 pivot, float tolerance = 1e-4f) {
    const tl::Quaternion turn = tl::rot::angleAxis(degrees, axis);
    const std::vector<Pose> now = poses();
    for (std::size_t i = 0; i < now.size(); ++i) {
      SCOPED_TRACE(parts[i]->gameObject().name());
      const tl::Vector3 expected = pivot + tl::rot::rotate(turn, before[i].position - pivot);
      EXPECT_NEAR(tl::vec::distance(now[i].position, expected), 0, tolerance);
      EXPECT_NEAR(tl::rot::angle(now[i].rotation, turn * before[i].rotation), 0, 0.01);
    }
  }
};

TEST_F(WorldRotationTest, ATurnCarriesEveryWorldObjectRoundThePointsUpAxisAndLetsGo) {
  // A tilted point: its own up axis, not the world's, is the axis of the turn.
  tl::Transform& p = point({4, 0, 12}, {20, 30, 0});
  const tl::Vector3 axis = p.up();
  const std::vector<Pose> before = poses();
  frames(1);
  rotator.AddRotate(90, p);
  EXPECT_EQ(worldObject.transform().parent(), &p);
  expectTurned(before, 0, axis, p.position());  // hanging under the point moves nothing
  frames(50);
  EXPECT_EQ(worldObject.transform().parent(), &p);
  frames(51);  // 2.02 s
  EXPECT_EQ(worldObject.transform().parent(), nullptr);
  expectTurned(before, 90, axis, p.position());
  frames(30);  // the world stays where the turn left it
  expectTurned(before, 90, axis, p.position());
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(WorldRotationTest, TheRotationTriggerFiresOnceAndOnlyForLayerEleven) {
  tl::GameObject& corner = thing("corner", 0, {0, 0, 30});
  corner.getComponent<tl::BoxCollider>()->setTrigger(true);
  auto& activator = corner.addComponent<RotateActivator>();
  activator._angle = -90;
  activator._worldRotator = rotator;
  const std::vector<Pose> before = poses();
  frames(1);
  activator.OnTriggerEnter(colliderOf(thing("unit", 9)));
  frames(120);
  EXPECT_FALSE(activator._rotated);
  expectTurned(before, 0, tl::vec::up, {0, 0, 30});
  EXPECT_TRUE(log.entries().empty());

  tl::GameObject& sensor = thing("FinishSensor", 11);
  activator.OnTriggerEnter(colliderOf(sensor));
  frames(60);
  activator.OnTriggerEnter(colliderOf(sensor));
  frames(120);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"<color=#f00>FinishSensor</color>"}));
  expectTurned(before, -90, tl::vec::up, {0, 0, 30});
  EXPECT_EQ(worldObject.transform().parent(), nullptr);
}

TEST_F(WorldRotationTest, ATurnSetOffInsideAFrameIsLetGoFullyTurned) {
  // The carrier runs into the corner's volume during a physics step of a 60 fps run, so the
  // turn's tween starts a frame late; its release still leaves the world at the full angle.
  tl::GameObject& corner = thing("corner", 0, {0, 0, 30});
  corner.getComponent<tl::BoxCollider>()->setTrigger(true);
  auto& activator = corner.addComponent<RotateActivator>();
  activator._angle = 90;
  activator._worldRotator = rotator;
  tl::GameObject& carrier = thing("carrier", 11, {0, 0, 27});
  auto& body = carrier.addComponent<tl::Rigidbody>();
  body.setKinematic(true);
  const std::vector<Pose> before = poses();
  frames(1, 1.0 / 60);
  for (int i = 0; i < 60 && !activator._rotated; ++i) {
    carrier.transform().translate({0, 0, 0.1f});
    frames(1, 1.0 / 60);
  }
  ASSERT_TRUE(activator._rotated);
  while (worldObject.transform().parent()) frames(1, 1.0 / 60);
  expectTurned(before, 90, tl::vec::up, {0, 0, 30});
}

TEST_F(WorldRotationTest, AWorldRotatorWithoutDurationTurnsAtOnce) {
  tl::Transform& p = point({0, 0, 5});
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    rotator._duration = duration;
    const std::vector<Pose> before = poses();
    frames(1);
    rotator.AddRotate(90, p);
    frames(2);
    EXPECT_EQ(worldObject.transform().parent(), nullptr);
    expectTurned(before, 90, tl::vec::up, {0, 0, 5});
  }
}

TEST_F(WorldRotationTest, AnEarlierTurnsReleaseEndsALaterTurnHalfWay) {
  tl::Transform& first = point({0, 0, 0});
  tl::Transform& second = point({10, 0, 20});
  frames(1);
  rotator.AddRotate(90, first);
  frames(50);  // 1 s
  rotator.AddRotate(90, second);
  const float firstShare = tl::rot::angle(first.rotation(), tl::rot::identity);
  EXPECT_EQ(worldObject.transform().parent(), &second);
  const std::vector<Pose> atSwitch = poses();
  frames(51);  // past 2 s: the first turn's release
  EXPECT_EQ(worldObject.transform().parent(), nullptr);
  // The world turned about the second point for the second turn's first half, then let go.
  const float secondShare =
      tl::rot::angle(worldObject.transform().rotation(), atSwitch[0].rotation);
  EXPECT_GT(firstShare, 45);
  EXPECT_LT(firstShare, 90);
  EXPECT_GT(secondShare, 45);
  EXPECT_LT(secondShare, 90);
  EXPECT_LT(secondShare, tl::rot::angle(second.rotation(), tl::rot::identity));
  expectTurned(atSwitch, secondShare, tl::vec::up, second.position());
  const std::vector<Pose> released = poses();
  frames(75);  // the second point goes on to its full turn without the world
  EXPECT_NEAR(tl::rot::angle(second.rotation(), tl::rot::identity), 90, 0.01);
  expectTurned(released, 0, tl::vec::up, second.position());
  EXPECT_EQ(worldObject.transform().parent(), nullptr);
}

TEST_F(WorldRotationTest, TestRotateSaysSoAndTurnsAboutTheTestPoint) {
  tl::Transform& p = point({0, 0, 5});
  rotator._testPoint = p;
  const std::vector<Pose> before = poses();
  rotator.TestRotate(180);
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"<color=#f00>> WorldRotator > TestRotate</color>"}));
  frames(102);
  expectTurned(before, 180, tl::vec::up, {0, 0, 5});
}

TEST_F(WorldRotationTest, APointThatIsNoneOrInsideTheWorldTurnsNothing) {
  const std::vector<Pose> before = poses();
  rotator.TestRotate(90);  // no test point
  rotator.AddRotate(90, worldObject.transform());
  rotator.AddRotate(90, *parts[3]);
  frames(120);
  expectTurned(before, 0, tl::vec::up, {0, 0, 0});
  EXPECT_EQ(worldObject.transform().parent(), nullptr);
  EXPECT_EQ(log.texts(tl::LogLevel::Error).size(), 2u);
}

}  // namespace
}  // namespace hazard_test
