/*
 * Checks how sequences place, start, loop and end their steps. Each test builds its tweens inside
 * one frame through build(), which does not advance them, then plays frames of 0.1 s and compares
 * positions with values worked out for that moment. Most steps use a linear ease, so the expected
 * value is simply the share of the step's time that has passed.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/platform/tween/TweenFixture.h"

namespace tl::test {
namespace {

using SequenceTest = TweenFixture;

TEST_F(SequenceTest, AppendWaitsForWhatCameBeforeJoinRunsAlongTheStepBefore) {
  int called = 0;
  TweenHandle seq;
  build([&] {
    seq = Tweens::sequence()
              .join(Tweens::moveX(t, 1, 1).setEase(Ease::Linear))     // first step: at 0
              .append(Tweens::moveY(t, 1, 1).setEase(Ease::Linear))   // at 1
              .join(Tweens::moveZ(t, 1, 0.5f).setEase(Ease::Linear))  // at 1, beside Y
              .appendCallback([&] { ++called; });                     // at 2
  });
  EXPECT_EQ(Tweens::activeCount(), 1);  // its steps play only as part of it
  // 0.5 s in: X is half way and the steps placed at 1 s have not begun.
  frames(5);
  expectNear(t.position(), {0.5f, 0, 0});
  // 1.2 s in: X is done, Y has played 0.2 of its 1 s, and Z 0.2 of its 0.5 s, which makes 0.4.
  frames(7);
  expectNear(t.position(), {1, 0.2f, 0.4f});
  EXPECT_EQ(called, 0);
  // Reaches 2 s, where Y ends, the callback runs and the sequence finishes, all in the same frame.
  frames(8);
  expectNear(t.position(), {1, 1, 1});
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceTest, LaterStepsTakeTheirStartWhenTheyBeginButRelativeTargetsAtBuild) {
  // Gets two relative steps, while the fixture's cube gets two absolute ones, so both rules are
  // seen side by side.
  Transform& stacked = world.createObject("stacked").transform();
  build([&] {
    Tweens::sequence()
        .append(Tweens::moveX(t, 1, 1).setEase(Ease::Linear))
        .append(Tweens::moveX(t, 3, 1).setEase(Ease::Linear));
    // Both "current plus one" targets are read now, so the second step climbs no further.
    Tweens::sequence()
        .append(Tweens::moveY(stacked, 1, 1).setEase(Ease::Linear).setRelative())
        .append(Tweens::moveY(stacked, 1, 1).setEase(Ease::Linear).setRelative());
  });
  // 1.5 s is half way through the second steps: 1 -> 3 gives 2, while the relative one runs from 1
  // to 1.
  frames(15);
  EXPECT_NEAR(t.position().x, 2, 1e-4f);  // the second step starts from 1, where the first ended
  EXPECT_NEAR(stacked.position().y, 1, 1e-4f);
  frames(5);
  EXPECT_NEAR(t.position().x, 3, 1e-4f);
  EXPECT_NEAR(stacked.position().y, 1, 1e-4f);
}

TEST_F(SequenceTest, LoopsOfTheWholeSequence) {
  // At 2.5 s each sequence is 0.5 s into its second pass. Restart is back at X = 0.5; yoyo plays
  // backwards and stands where 1.5 s stood, with X = 1 and Y = 0.5; incremental adds the second
  // pass to the (1, 1) reached by the first.
  struct Case {
    const char* name;
    LoopType type;
    Vector3 at2_5;  // a 2 s sequence: X 0 -> 1, then Y 0 -> 1
    Vector3 atEnd;  // after two loops
  };
  const Case cases[] = {
      {"restart", LoopType::Restart, {0.5f, 0, 0}, {1, 1, 0}},
      {"yoyo", LoopType::Yoyo, {1, 0.5f, 0}, {0, 0, 0}},
      {"incremental", LoopType::Incremental, {1.5f, 1, 0}, {2, 2, 0}},
  };
  std::vector<Transform*> targets;
  for (const auto& c : cases) targets.push_back(&world.createObject(c.name).transform());
  build([&] {
    for (std::size_t i = 0; i < std::size(cases); ++i)
      Tweens::sequence()
          .append(Tweens::moveX(*targets[i], 1, 1).setEase(Ease::Linear))
          .append(Tweens::moveY(*targets[i], 1, 1).setEase(Ease::Linear))
          .setLoops(2, cases[i].type);
  });
  frames(25);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    expectNear(targets[i]->position(), cases[i].at2_5, cases[i].name);
  // 4 s in total, the end of both passes.
  frames(15);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    expectNear(targets[i]->position(), cases[i].atEnd, cases[i].name);
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(SequenceTest, AStepWhoseTargetIsDestroyedDropsOutAndTheRestPlayOn) {
  GameObject& doomed = world.createObject("doomed");
  TweenHandle seq, lonely;
  build([&] {
    seq = Tweens::sequence()
              .append(Tweens::moveX(doomed.transform(), 1, 1))
              .join(Tweens::moveX(t, 1, 1).setEase(Ease::Linear));
    // The doomed object is this sequence's only target, unlike the first one, which also moves the
    // cube.
    lonely = Tweens::sequence().append(Tweens::scale(doomed.transform(), 2.0f, 1));
  });
  frames(2);
  Destroy(doomed);
  // With the two frames before, 0.6 s have passed: losing a step neither stops nor delays the one
  // joined to it.
  frames(4);
  EXPECT_TRUE(seq.isActive());
  EXPECT_NEAR(t.position().x, 0.6f, 1e-4f);
  EXPECT_FALSE(lonely.isActive());  // nothing left to animate
  // Plays to 1.1 s, past the end of the remaining step, which must land exactly on its target.
  frames(5);
  EXPECT_EQ(t.position().x, 1);
  EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceTest, KillWithCompleteRunsEveryStepToItsEnd) {
  int called = 0;
  TweenHandle seq;
  build([&] {
    seq = Tweens::sequence()
              .append(Tweens::moveX(t, 1, 1))
              .appendInterval(0.5f)
              .appendCallback([&] { ++called; })
              .append(Tweens::moveY(t, 2, 1));
  });
  frames(3);
  // Only 0.3 s of 2.5 s have played. The kill must still finish X, pass the interval, run the
  // callback and take Y to 2.
  seq.kill(true);
  expectNear(t.position(), {1, 2, 0});
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(seq.isActive());
  // A killed sequence plays no further, so neither the positions nor the state may change.
  frames(3);
  expectNear(t.position(), {1, 2, 0});
}

TEST_F(SequenceTest, MisuseIsRefusedWithAnError) {
  // Collects what is logged, so the refusals can be counted.
  CaptureLog log;
  TweenHandle seq, tween;
  build([&] {
    tween = Tweens::moveX(t, 1, 1);
    seq = Tweens::sequence().append(tween);
    Tweens::sequence().append(tween);      // already owned by the first sequence
    tween.append(Tweens::moveY(t, 1, 1));  // not a sequence
  });
  // One frame is enough for the sequence to start, after which it takes no more steps.
  frames(1);
  seq.append(Tweens::moveZ(t, 1, 1));  // it has begun playing
  // One error for each of the three misuses, and none from the valid calls.
  EXPECT_EQ(log.texts(LogLevel::Error).size(), 3u);
}

}  // namespace
}  // namespace tl::test
