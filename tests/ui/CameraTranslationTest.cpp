/*
 * Checks how the camera moves towards its goal once per physics step. While following, the goal is
 * the crowd's position plus an offset; after FinishMotion() it is the finish object's position,
 * approached at a quarter of the rate. The step's share of the way is speed times the step length,
 * so a win stops the camera by setting speed to zero. Expected positions are worked out from the
 * camera's current position just before a step, with the same vector slerp.
 */
#include "ui/CameraTranslation.h"

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

using tl::Vector3;

// Frames of one physics step each.
struct CameraTranslationTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;
  GameManager& game = world.createObject("game").addComponent<GameManager>();
  tl::Transform& crowd = world.createObject("crowd").transform();
  tl::Transform& finish = world.createObject("finish").transform();
  CameraTranslation& camera = world.createObject("camera").addComponent<CameraTranslation>();
  const tl::Quaternion tilt = tl::rot::euler({35, 0, 0});

  CameraTranslationTest() {
    // Has to equal the frame time used in steps(), or a frame would no longer match one physics
    // step.
    world.setFixedDeltaTime(0.02f);
    camera.target = &crowd;
    camera.finishMovementTarget = &finish;
    camera.offset = {0, 9, -9};
    camera.transform().setPosition({0, 9, -9});
    camera.transform().setRotation(tilt);
    finish.setPosition({0, 6, 90});
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(0.02);
  }
  Vector3 at() const { return camera.transform().position(); }
};

TEST_F(CameraTranslationTest, AFactorOfOneOrMoreLandsOnTheTargetPlusOffsetEveryStep) {
  camera.speed = 50;  // 50 x 0.02 = 1
  for (float z : {5.0f, 12.5f, 30.0f}) {
    crowd.setPosition({1, 0, z});
    steps(1);
    EXPECT_EQ(at(), (Vector3{1, 9, z - 9}));
  }
  // 500 x 0.02 = 10, which has to act like 1: the camera lands on the goal, (-2, 9, 40 - 9), and
  // does not overshoot.
  camera.speed = 500;
  crowd.setPosition({-2, 0, 40});
  steps(1);
  EXPECT_EQ(at(), (Vector3{-2, 9, 31}));
}

TEST_F(CameraTranslationTest, FollowsWithTheVectorSlerpAndHeadsForTheFinishAtAQuarterRate) {
  camera.speed = 5;  // factor 0.1 a step following, 0.025 in finish mode
  crowd.setPosition({0, 0, 10});
  // Computed before the step, because at() changes with it. The goal (0, 9, 1) is the crowd at (0,
  // 0, 10) plus the offset (0, 9, -9).
  Vector3 expected = tl::vec::slerp(at(), Vector3{0, 9, 1}, 0.1f);
  steps(1);
  EXPECT_LT(tl::vec::distance(at(), expected), 1e-5f);

  camera.FinishMotion();
  EXPECT_TRUE(camera.isFinish);
  for (int i = 0; i < 3; ++i) {
    // The offset is not added in finish mode. The factor is 5 x 0.02 / 4 = 0.025, and the start
    // point is read anew because the camera moved in the step before.
    expected = tl::vec::slerp(at(), finish.position(), 0.025f);
    steps(1);
    EXPECT_LT(tl::vec::distance(at(), expected), 1e-5f);
  }
  crowd.setPosition({0, 0, 50});  // the crowd no longer counts
  expected = tl::vec::slerp(at(), finish.position(), 0.025f);
  steps(1);
  EXPECT_LT(tl::vec::distance(at(), expected), 1e-5f);
}

TEST_F(CameraTranslationTest, AWinFreezesTheCameraInBothModes) {
  camera.speed = 5;
  steps(1);
  // Gets the camera moving first, so that standing still after the win means something.
  crowd.setPosition({0, 0, 20});
  steps(3);
  game.Win();
  EXPECT_EQ(camera.speed, 0);
  const Vector3 frozen = at();
  // Moves the goal away, so a camera that still followed would show it.
  crowd.setPosition({0, 0, 40});
  steps(5);
  EXPECT_EQ(at(), frozen);
  camera.FinishMotion();  // too late: still nothing moves
  steps(5);
  EXPECT_EQ(at(), frozen);
}

TEST_F(CameraTranslationTest, NeverTurnsTheCameraAndStaysPutWithoutAGoal) {
  camera.speed = 5;
  crowd.setPosition({3, 0, 25});
  steps(10);
  // The tilt must match exactly: moving the camera leaves its rotation alone in both modes.
  EXPECT_EQ(camera.transform().rotation(), tilt);
  camera.FinishMotion();
  steps(10);
  EXPECT_EQ(camera.transform().rotation(), tilt);

  // With its goal destroyed in finish mode, the camera has to stop where it is and log no error.
  // One step runs before the resting position is noted.
  tl::Destroy(finish.gameObject());
  steps(1);
  const Vector3 still = at();
  steps(5);
  EXPECT_EQ(at(), still);
  EXPECT_TRUE(log.texts(tl::LogLevel::Error).empty());
}

}  // namespace
