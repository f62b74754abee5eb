/*
 * Checks a flag that waves by driving two blend shapes up and down, and that moves its children
 * when the game is won. The fixture holds a world with a GameManager, whose Win() the flag hears
 * through OnWin. A flag has to play some frames before Win() is called, as the tests do, so that
 * it is listening by then. Waving and the win movement run side by side on the same frames.
 */
#include "effects/Flag.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/SkinnedMeshRenderer.h"

namespace {

constexpr double kFrame = 1.0 / 64;

struct FlagTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;
  GameManager& game = world.createObject("game").addComponent<GameManager>();

  // Children start at y = -3, the lowered position, so a raised child is one that reaches 0.
  Flag& flag(int children) {
    auto& f = world.createObject("flag").addComponent<Flag>();
    for (int i = 0; i < children; ++i) {
      tl::GameObject& child = world.createObject("part", &f.transform());
      child.transform().setLocalPosition({0, -3, 0});
    }
    return f;
  }
  void play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.runFrame(kFrame);
  }
};

TEST_F(FlagTest, BlendShapesRiseToAHundredAndFallBackAtTheirRates) {
  Flag& f = flag(0);
  auto& mesh = world.createObject("cloth").addComponent<tl::SkinnedMeshRenderer>();
  f.skinnedMesh = {&mesh};
  f.bShape_1Speed = 50;
  f.bShape_2Speed = 25;
  float highest = 0, lowest = 0;
  double peakAt = -1, troughAt = -1;
  for (int frame = 1; frame <= 64 * 5; ++frame) {
    world.runFrame(kFrame);
    highest = std::max(highest, f.bShape_1);
    lowest = std::min(lowest, f.bShape_1);
    // toGrowe_1 turning false marks the peak and turning true again marks the trough. At 50 a
    // second, 100 takes 2 s each way, hence about 2 s and 4 s.
    if (peakAt < 0 && !f.toGrowe_1) peakAt = frame * kFrame;
    if (peakAt > 0 && troughAt < 0 && f.toGrowe_1) troughAt = frame * kFrame;
    // The renderer's weights must equal the flag's own values on each frame, not just at the
    // turning points.
    ASSERT_EQ(mesh.GetBlendShapeWeight(0), f.bShape_1);
    ASSERT_EQ(mesh.GetBlendShapeWeight(1), f.bShape_2);
  }
  EXPECT_NEAR(peakAt, 2, 0.05);
  EXPECT_NEAR(troughAt, 4, 0.05);
  // Unclamped by at most one frame's change.
  EXPECT_GE(highest, 100);
  EXPECT_LE(highest, 100 + 50 * kFrame);
  EXPECT_LE(lowest, 0);
  EXPECT_GE(lowest, -50 * kFrame);
  // The second shape, at half the rate, peaked at 4 s and is on its way down.
  EXPECT_FALSE(f.toGrowe_2);
  // One second past its peak at 25 a second: 100 - 25 = 75. The tolerance covers the overshoot and
  // the frame of the turn.
  EXPECT_NEAR(f.bShape_2, 100 - 25 * 1.0, 1.0);
}

TEST_F(FlagTest, AWinLowersChildTwoThenRaisesChildOneWhileTheFlagWaves) {
  Flag& f = flag(3);
  f.bShape_1Speed = 50;
  tl::Transform& lowered = *f.transform().getChild(2);
  tl::Transform& raised = *f.transform().getChild(1);
  // Child 2 has to start raised, as flag() puts it at -3, where lowering it would show no
  // movement.
  lowered.setLocalPosition({0, 0, 0});
  play(0.5);
  game.Win();
  const float waving = f.bShape_1;
  // Taken in the middle of the first step. By 0.75 s after the win child 2 is down and child 1 is
  // on its way; by 1.05 s child 1 is up.
  play(0.25);
  EXPECT_LT(lowered.localPosition().y, 0);
  EXPECT_GT(lowered.localPosition().y, -3);
  EXPECT_EQ(raised.localPosition().y, -3);  // waits for the first step
  play(0.5);
  EXPECT_NEAR(lowered.localPosition().y, -3, 1e-4f);
  EXPECT_GT(raised.localPosition().y, -3);
  EXPECT_LT(raised.localPosition().y, 0);
  play(0.3);
  EXPECT_NEAR(raised.localPosition().y, 0, 1e-4f);
  EXPECT_EQ(f.transform().getChild(0)->localPosition().y, -3);  // child 0 is left alone
  EXPECT_GT(f.bShape_1, waving);
}

TEST_F(FlagTest, AFlagWithFewerThanThreeChildrenRaisesTheOnesItHas) {
  Flag& two = flag(2);
  Flag& none = flag(0);
  play(0.1);
  game.Win();
  // With no child 2 to lower, child 1 is already up after 0.55 s, sooner than with three children.
  play(0.55);
  EXPECT_NEAR(two.transform().getChild(1)->localPosition().y, 0, 1e-4f);
  EXPECT_EQ(none.transform().childCount(), 0);
  EXPECT_TRUE(log.texts(tl::LogLevel::Error).empty());
}

TEST_F(FlagTest, ADestroyedFlagNoLongerHearsTheWin) {
  Flag& f = flag(3);
  play(0.1);
  EXPECT_EQ(game.OnWin.size(), 1u);
  tl::Destroy(f.gameObject());
  // Lets the destruction take effect before the listeners are counted again.
  play(0.1);
  EXPECT_EQ(game.OnWin.size(), 0u);
  // A listener left behind would be called here on a flag that no longer exists.
  game.Win();
  play(0.1);
}

}  // namespace
