/*
 * Plays lists of move, rotate and scale steps on objects and checks where they stand at chosen
 * moments. A test fills in a component, runs one frame in which the animation is built, then plays
 * an exact number of frames and reads the transform, the log or the count of active tweens. The
 * order matters: values set before the first frame are what additive steps start from, and time is
 * counted from the end of that frame. One step becomes a plain tween, several become a sequence.
 */
#include "effects/DOAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace {

using tl::Vector3;

// Frames of 1/64 s, exact in binary, so that step ends fall on frame boundaries.
constexpr double kFrame = 1.0 / 64;

// Fixes the ease to linear, so that a position is proportional to time and expected values can be
// worked out by hand: half the duration is half the way.
TweenData step(KinetraType type, Vector3 value, float duration,
               DOSequenceType placement = DOSequenceType::Append, bool additive = false) {
  TweenData d;
  d.type = type;
  d.sequenceType = placement;
  d.value = value;
  d.duration = duration;
  d.ease = tl::Ease::Linear;
  d.additive = additive;
  return d;
}

struct DOAnimationTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;

  // An object animated from its first frame (the frame that frames(0) has not yet run).
  DOAnimation& animated(std::vector<TweenData> steps, tl::Transform* parent = nullptr) {
    auto& a = world.createObject("animated", parent).addComponent<DOAnimation>();
    a.animateOnStart = true;
    a.tweenDatas = std::move(steps);
    return a;
  }
  // Seconds of play after the frame that builds the animation.
  void play(double seconds) {
    // Rounds to the nearest whole frame, as a plain cast would drop a frame if the division came
    // out slightly low. For example, 1.25 s is 80 frames.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.runFrame(kFrame);
  }
  // Builds the animation without using up any of its time, so it comes before play() whenever
  // animateOnStart is set.
  void start() { world.runFrame(kFrame); }
};

void expectNear(Vector3 actual, Vector3 expected, const std::string& what = "") {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << what << " axis " << i;
}

TEST_F(DOAnimationTest, AnEmptyListOnlyWarns) {
  auto& a = animated({});
  start();
  // Half a second more shows that the warning comes once and not on every frame.
  play(0.5);
  EXPECT_EQ(log.texts(), std::vector<std::string>{"> Warning: has no tweens to animate"});
  EXPECT_EQ(log.texts(tl::LogLevel::Warning).size(), 1u);
  EXPECT_EQ(tl::Tweens::activeCount(), 0);
  expectNear(a.transform().position(), {0, 0, 0});
}

TEST_F(DOAnimationTest, ASingleStepTakesLoopCountWhetherOrNotLooped) {
  // Three loops of 0.5 s last 1.5 s. At 1.25 s two loops are done and the third is half way, so x
  // is 0.5; another 0.25 s ends it at 1. If isLooped counted here, the tween would have ended
  // after 0.5 s.
  auto& a = animated({step(KinetraType::Move, {1, 0, 0}, 0.5f)});
  a.isLooped = false;
  a.loopCount = 3;
  a.loopType = tl::LoopType::Restart;
  start();
  EXPECT_EQ(log.texts(), std::vector<std::string>{"> DOExtension: Simple"});
  EXPECT_FALSE(a.sequence.isActive());  // a single step builds no sequence
  play(1.25);
  EXPECT_NEAR(a.transform().localPosition().x, 0.5f, 1e-3f);  // half way through loop 3
  EXPECT_EQ(tl::Tweens::activeCount(), 1);
  play(0.25);
  EXPECT_NEAR(a.transform().localPosition().x, 1, 1e-6f);
  EXPECT_EQ(tl::Tweens::activeCount(), 0);
}

// Steps of one second each: a move along x, then a scale that is appended or joined.
TEST_F(DOAnimationTest, JoinStartsWithTheStepBeforeAppendAfterEverythingBefore) {
  struct Case {
    DOSequenceType first, second;
    float scaleAtHalf, scaleAtOneAndHalf;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {DOSequenceType::Append,
       DOSequenceType::Append,
       1,
       1.5f,
       {"> DOExtension: Sequence", "> DOExtension: Append", "> DOExtension: Append"}},
      {DOSequenceType::Append,
       DOSequenceType::Join,
       1.5f,
       2,
       {"> DOExtension: Sequence", "> DOExtension: Append", "> DOExtension: Join"}},
      // A first step joined starts at the beginning, like an appended one.
      {DOSequenceType::Join,
       DOSequenceType::Append,
       1,
       1.5f,
       {"> DOExtension: Sequence", "> DOExtension: Join", "> DOExtension: Append"}},
  };
  // Each case gets a world of its own, so its clock starts at zero and no object of an earlier
  // case is still moving. The log belongs to the fixture and has to be cleared by hand.
  for (const Case& c : cases) {
    tl::World caseWorld;
    log.clear();
    auto& a = caseWorld.createObject("animated").addComponent<DOAnimation>();
    a.tweenDatas = {step(KinetraType::Move, {1, 0, 0}, 1, c.first),
                    step(KinetraType::Scale, {2, 2, 2}, 1, c.second)};
    a.animateOnStart = true;
    caseWorld.runFrame(kFrame);
    EXPECT_EQ(log.texts(), c.lines);
    EXPECT_TRUE(a.sequence.isActive());
    // 32 frames are 0.5 s. The move is half way in every case, while the scale is still 1 if
    // appended and already 1.5 if joined to the move.
    for (int i = 0; i < 32; ++i) caseWorld.runFrame(kFrame);
    EXPECT_NEAR(a.transform().localPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(a.transform().localScale().x, c.scaleAtHalf, 1e-3f);
    // 64 more frames bring the time to 1.5 s: an appended scale is then half way at 1.5, and a
    // joined one has been finished at 2 since the first second.
    for (int i = 0; i < 64; ++i) caseWorld.runFrame(kFrame);
    EXPECT_NEAR(a.transform().localScale().x, c.scaleAtOneAndHalf, 1e-3f);
  }
}

TEST_F(DOAnimationTest, ASequenceLoopsOnlyWhenLooped) {
  for (const bool looped : {false, true}) {
    tl::World caseWorld;
    auto& a = caseWorld.createObject("animated").addComponent<DOAnimation>();
    // Out to 1 and back to 0, one second in all. At 1.25 s an unlooped sequence has ended at 0,
    // while a looped one is a quarter second into its second round, with x at 0.5.
    a.tweenDatas = {step(KinetraType::Move, {1, 0, 0}, 0.5f),
                    step(KinetraType::Move, {0, 0, 0}, 0.5f)};
    a.isLooped = looped;
    a.loopCount = 2;
    a.animateOnStart = true;
    // The extra frame is the one that builds the animation.
    for (int i = 0; i < 1 + 80; ++i) caseWorld.runFrame(kFrame);  // 1.25 s
    EXPECT_NEAR(a.transform().localPosition().x, looped ? 0.5f : 0, 1e-3f) << looped;
    EXPECT_EQ(a.sequence.isActive(), looped);
  }
}

// Move and rotate work in the location type's coordinates; scale is always local.
TEST_F(DOAnimationTest, LocationTypePicksWorldOrLocalForMoveAndRotateNeverForScale) {
  // The parent is moved, turned and scaled, so that world and local results differ for each kind
  // of step. With a parent at the origin a mix-up of the two would go unseen.
  tl::Transform& parent = world.createObject("parent").transform();
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  parent.setLocalScale({2, 2, 2});
  auto& world1 = animated({step(KinetraType::Move, {1, 2, 3}, 0.5f)}, &parent);
  world1.locationType = DOLocationType::World;
  auto& local1 = animated({step(KinetraType::Move, {1, 2, 3}, 0.5f)}, &parent);
  auto& worldTurn = animated({step(KinetraType::Rotate, {0, 30, 0}, 0.5f)}, &parent);
  worldTurn.locationType = DOLocationType::World;
  auto& localTurn = animated({step(KinetraType::Rotate, {0, 30, 0}, 0.5f)}, &parent);
  auto& worldScale = animated({step(KinetraType::Scale, {3, 3, 3}, 0.5f)}, &parent);
  worldScale.locationType = DOLocationType::World;
  start();
  play(0.5);
  expectNear(world1.transform().position(), {1, 2, 3}, "world move");
  expectNear(local1.transform().localPosition(), {1, 2, 3}, "local move");
  EXPECT_LT(tl::rot::angle(worldTurn.transform().rotation(), tl::rot::euler({0, 30, 0})), 0.05f);
  // Measured in world space: a local yaw of 30 under a parent turned by 90 gives 120.
  EXPECT_LT(tl::rot::angle(localTurn.transform().rotation(), tl::rot::euler({0, 120, 0})), 0.05f);
  // The local scale reaches 3 although World is chosen. A world target would have meant 1.5 here,
  // under a parent scaled by 2.
  expectNear(worldScale.transform().localScale(), {3, 3, 3}, "scale");
}

TEST_F(DOAnimationTest, AdditiveTargetsAreReadWhenTheAnimationIsBuilt) {
  // Rotate, local, additive: (0, 30, 0) plus (0, 90, 0) is (0, 120, 0).
  auto& turn = animated({step(KinetraType::Rotate, {0, 90, 0}, 0.5f, DOSequenceType::Append,
                              /*additive=*/true)});
  // Set after the step was added but before the first frame. The test passes only if the current
  // rotation is read when the animation is built, not when the component is filled in.
  turn.transform().setLocalEulerAngles({0, 30, 0});
  // Two appended additive climbs both aim at the build-time height plus one.
  auto& climb = animated({step(KinetraType::Move, {0, 1, 0}, 0.5f, DOSequenceType::Append, true),
                          step(KinetraType::Move, {0, 1, 0}, 0.5f, DOSequenceType::Append, true)});
  // From height 2 both climbs aim at 3. The first gets there, and the second starts at its own
  // target and moves nothing.
  climb.transform().setLocalPosition({0, 2, 0});
  // An additive scale is a sum, not a product: 1 + 1 on x, and 1 + 0 on the other axes, giving (2,
  // 1, 1).
  auto& grow = animated({step(KinetraType::Scale, {1, 0, 0}, 0.5f, DOSequenceType::Append, true)});
  start();
  play(0.25);
  // Half way from 30 to 120 degrees is 75.
  EXPECT_LT(tl::rot::angle(turn.transform().localRotation(), tl::rot::euler({0, 75, 0})), 0.05f);
  play(0.25);
  EXPECT_LT(tl::rot::angle(turn.transform().localRotation(), tl::rot::euler({0, 120, 0})), 0.05f);
  EXPECT_NEAR(climb.transform().localPosition().y, 3, 1e-3f);
  expectNear(grow.transform().localScale(), {2, 1, 1}, "scale");
  play(0.5);
  EXPECT_NEAR(climb.transform().localPosition().y, 3, 1e-3f);  // not 4
}

// An additive fast turn goes to current + value by the shortest way: from 300 degrees,
// plus 120 is 60, reached by turning forward 120 rather than back 240.
TEST_F(DOAnimationTest, AnAdditiveFastTurnGoesTheShortWay) {
  auto& turn = animated({step(KinetraType::Rotate, {0, 120, 0}, 1, DOSequenceType::Append, true)});
  turn.transform().setLocalEulerAngles({0, 300, 0});
  start();
  // Half way forward is 300 + 60 = 360, the same as 0. Turning back would pass through 180 at this
  // moment, so the midpoint tells the two ways apart; the end point alone could not.
  play(0.5);
  EXPECT_LT(tl::rot::angle(turn.transform().localRotation(), tl::rot::euler({0, 0, 0})), 0.05f);
  play(0.5);
  EXPECT_LT(tl::rot::angle(turn.transform().localRotation(), tl::rot::euler({0, 60, 0})), 0.05f);
}

TEST_F(DOAnimationTest, EachAnimateCallRunsAnotherAnimationOnTheSameObject) {
  auto& a = world.createObject("animated").addComponent<DOAnimation>();
  a.tweenDatas = {step(KinetraType::Move, {0, 1, 0}, 1)};
  start();
  EXPECT_EQ(tl::Tweens::activeCount(), 0);  // not animated on start
  // The second call neither stops nor replaces the first: two tweens run on one transform. Both
  // aim at height 1, so the end position is the same as with one.
  a.Animate();
  a.Animate();
  EXPECT_EQ(tl::Tweens::activeCount(), 2);
  play(1);
  EXPECT_NEAR(a.transform().localPosition().y, 1, 1e-6f);
  EXPECT_EQ(tl::Tweens::activeCount(), 0);
  EXPECT_EQ(log.count("> DOExtension: Simple"), 2);
}

TEST_F(DOAnimationTest, AStepOfAnUnknownKindAnimatesNothing) {
  TweenData odd = step(KinetraType::Move, {5, 0, 0}, 0.5f);
  // A value outside the kinds used in these tests, as could come from bad data. The cast gets it
  // past the type check.
  odd.type = static_cast<KinetraType>(7);
  auto& alone = animated({odd});
  // The valid step comes second and must still finish within its own 0.5 s, so the unknown step
  // before it may take up no time.
  auto& mixed = animated({odd, step(KinetraType::Move, {0, 1, 0}, 0.5f)});
  start();
  play(0.5);
  expectNear(alone.transform().localPosition(), {0, 0, 0}, "alone");
  expectNear(mixed.transform().localPosition(), {0, 1, 0}, "mixed");
  EXPECT_TRUE(log.texts(tl::LogLevel::Error).empty());
}

}  // namespace
