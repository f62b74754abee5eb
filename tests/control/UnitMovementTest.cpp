/*
 * Checks how a figure walks, glides to a target and turns on the way, by stepping a simulated
 * world and reading its transform. walker() builds a figure with a turn angle per metre and a turn
 * time; the tests then call Set, Stop or Move and advance time with frames or runUntil. Fifty
 * frames make one second here, so expected distances follow from speed times 0.02 per frame.
 */
#include "control/UnitMovement.h"

#include "SquadFixture.h"
#include "platform/core/Transform.h"

namespace squad_test {
namespace {

struct WalkerTest : SquadTest {
  // Both fields are written while the creation batch is still open; it closes when the function
  // returns, once the figure is fully set up.
  UnitMovement& walker(float rotateAngle = 10, float rotateDuration = 0.3f) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& o = world.createObject("walker");
    o.addComponent<tl::Rigidbody>().useGravity_ = false;
    auto& m = o.addComponent<UnitMovement>();
    setField(m, "_rotateAngle", tl::Vector3{0, rotateAngle, 0});
    setField(m, "_rotateDuration", static_cast<double>(rotateDuration));
    return m;
  }
  static float yaw(const UnitMovement& m) {
    // Signed, in (-180, 180].
    return tl::mathf::deltaAngle(0, m.transform().eulerAngles().y);
  }
};

TEST_F(WalkerTest, WalksAlongItsDirectionEveryPhysicsStep) {
  UnitMovement& m = walker();
  m.Set(2, {0, 0, 1});
  frames(50);
  // 50 steps of 0.02 s at speed 2 give 2.0; the tolerance is slightly more than one step of 0.04.
  EXPECT_NEAR(m.transform().position().z, 2.0f, 0.05f);
  m.Stop();
  const float stopped = m.transform().position().z;
  frames(10);
  EXPECT_NEAR(m.transform().position().z, stopped, 1e-4f);
  EXPECT_EQ(m._direction, (tl::Vector3{0, 0, 1}));  // Stop leaves the direction
  m.CurrentWalkSpeed = 1;
  frames(50);
  EXPECT_NEAR(m.transform().position().z, stopped + 1.0f, 0.05f);
}

TEST_F(WalkerTest, AZeroDirectionStandsWhateverTheSpeed) {
  UnitMovement& m = walker();
  m.Set(5, {0, 0, 0});
  frames(20);
  EXPECT_EQ(m.transform().position(), (tl::Vector3{0, 0, 0}));
}

TEST_F(WalkerTest, GlideTurnsTowardsItsSideAndBackAfterTheGlide) {
  UnitMovement& m = walker(10, 0.3f);
  frames(1);
  m.Move({2, 0, 1});
  runUntil(0.45);
  EXPECT_NEAR(yaw(m), 20, 0.5f);  // 10 degrees a metre, to the right
  runUntil(0.7);
  EXPECT_NEAR(m.transform().position().x, 2, 1e-3f);
  EXPECT_NEAR(m.transform().position().z, 1, 1e-3f);
  EXPECT_NEAR(yaw(m), 0, 0.5f);  // the turn back takes a third of the turn time
  // From x = 2 to x = -1 is three metres to the left, so the yaw aims at 3 × -10 = -30.
  m.Move({-1, 0, 1});
  runUntil(1.1);
  EXPECT_NEAR(yaw(m), -30, 0.5f);
}

TEST_F(WalkerTest, SameTargetTwiceDoesNothingTheSecondTime) {
  UnitMovement& m = walker(10, 0.3f);
  frames(1);
  m.Move({0, 0, 0});  // the last target starts at the origin
  EXPECT_FALSE(m.IsInvoking("RotateToCenter"));
  m.Move({2, 0, 0});
  runUntil(0.26);
  m.Move({2, 0, 0});  // would push the turn back to 0.76 s if it counted
  runUntil(0.7);
  EXPECT_NEAR(yaw(m), 0, 0.5f);
}

TEST_F(WalkerTest, ASecondGlideCancelsTheFirstTurnBack) {
  UnitMovement& m = walker(10, 0.3f);
  frames(1);
  m.Move({1, 0, 0});
  runUntil(0.3);
  m.Move({3, 0, 0});  // two metres to the right of where the figure stands
  runUntil(0.65);     // the first turn back would have run by now
  EXPECT_GT(yaw(m), 10);
  // The second glide began at 0.3, so its turn back starts at about 0.8 and has ended by 1.0.
  runUntil(1.0);
  EXPECT_NEAR(yaw(m), 0, 0.5f);
  EXPECT_NEAR(m.transform().position().x, 3, 1e-3f);
}

TEST_F(WalkerTest, StraightAheadDoesNotTurnButStillTurnsBack) {
  UnitMovement& m = walker(10, 0.3f);
  m.transform().setEulerAngles({0, 40, 0});
  frames(1);
  m.Move({0, 0, 3});
  runUntil(0.3);
  EXPECT_NEAR(yaw(m), 40, 0.5f);
  EXPECT_TRUE(m.IsInvoking("RotateToCenter"));
  runUntil(0.7);
  EXPECT_NEAR(yaw(m), 0, 0.5f);
}

TEST_F(WalkerTest, ADestroyedWalkerNoLongerMovesTheFigure) {
  UnitMovement& m = walker();
  m.Set(2, {0, 0, 1});
  frames(1);
  m.Move({4, 0, 0});
  frames(10);
  // The transform belongs to the game object and outlives the component, so its reference is taken
  // before m is destroyed.
  tl::Transform& t = m.transform();
  tl::Destroy(m);
  frames(1);
  const tl::Vector3 left = t.position();
  frames(40);
  EXPECT_NEAR(tl::vec::distance(t.position(), left), 0, 1e-4f);
}

}  // namespace
}  // namespace squad_test
