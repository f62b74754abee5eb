/*
 * Checks in which frame delayed work resumes. The Waiter's coroutines and its Tick log an event
 * with the current frame number, and frames last 1/60 s, so a delay can be converted to an
 * expected frame by hand.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/Log.h"

namespace tl::test {
namespace {

using Strings = std::vector<std::string>;

class Waiter : public Component {
  TL_COMPONENT(Waiter)

 public:
  std::vector<std::string> log;
  Routine waitSeconds(double s) {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{s};
    log.push_back("after@" + std::to_string(Time::frameCount()));
  }
  Routine endOfFrame() {
    co_await WaitForEndOfFrame{};
    log.push_back("eof@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::frameCount()));
  }
  void Tick() { log.push_back("tick@" + std::to_string(Time::frameCount())); }
};
TL_DESCRIBE(Waiter) {
  d.invokable("Tick", &Waiter::Tick);
}

// Base classes are constructed before members, so `world` exists by the time `w` is created in it.
struct TimingTest : ::testing::Test, CoreTest {
  Waiter& w = world.createObject("w").addComponent<Waiter>();
};

TEST_F(TimingTest, ZeroDelayResumesInALaterFrameNotInsideTheCall) {
  w.StartCoroutine(w.waitSeconds(0));
  EXPECT_EQ(w.log, (Strings{"begin@0"}));
  frames(1);
  // The coroutine was started before frame 0 ran, while the count was already 0, so frame 0 does
  // not count as a later frame.
  EXPECT_EQ(w.log, (Strings{"begin@0"}));
  frames(1);
  EXPECT_EQ(w.log, (Strings{"begin@0", "after@1"}));
}

TEST_F(TimingTest, SecondsOfGameTime) {
  w.StartCoroutine(w.waitSeconds(0.5));
  frames(30);  // frames 0..29 cover t < 0.5
  EXPECT_EQ(w.log.size(), 1u);
  frames(1);
  EXPECT_EQ(w.log.back(), "after@30");
}

TEST_F(TimingTest, EndOfFrameAndNextFrame) {
  w.StartCoroutine(w.endOfFrame());
  frames(2);
  EXPECT_EQ(w.log, (Strings{"eof@0", "next@1"}));
}

TEST_F(TimingTest, DestroyedOrDeactivatedOwnerNeverCallsBack) {
  auto& other = world.createObject("o").addComponent<Waiter>();
  w.StartCoroutine(w.waitSeconds(0.1));
  other.StartCoroutine(other.waitSeconds(0.1));
  w.Invoke("Tick", 0.1f);
  // Removal happens at the end of frame 0, well before the delays of 0.1 s run out at frame 6.
  Destroy(w.gameObject());
  other.gameObject().setActive(false);
  Ref<Waiter> wr(w);
  frames(20);
  EXPECT_FALSE(wr);
  // Switching the owner on again does not revive its wait: 20 more frames add nothing to the log.
  other.gameObject().setActive(true);
  frames(20);
  EXPECT_EQ(other.log, (Strings{"begin@0"}));
}

TEST_F(TimingTest, DelayedCallsOnceRepeatingAndCancel) {
  w.Invoke("Tick", 0);
  EXPECT_TRUE(w.log.empty());
  frames(2);
  EXPECT_EQ(w.log, (Strings{"tick@1"}));
  w.log.clear();
  w.InvokeRepeating("Tick", 0.1f, 0.1f);  // at t = 2/60: due 0.133, 0.233, ...
  frames(15);                             // through frame 16 (t = 0.2667)
  // Frame 8 is at 8/60 = 0.133 s and frame 14 at 14/60 = 0.233 s. The next call would be due at
  // 0.333 s, in frame 20, so cancelling after frame 16 comes before it.
  EXPECT_EQ(w.log, (Strings{"tick@8", "tick@14"}));
  w.CancelInvoke();
  frames(30);
  EXPECT_EQ(w.log.size(), 2u);
}

TEST_F(TimingTest, UnknownDelayedMethodLogsAnError) {
  CaptureLog log;
  w.Invoke("Nope", 0);
  // The unknown name is reported by the Invoke call itself; no frame has run yet.
  ASSERT_EQ(log.texts(LogLevel::Error).size(), 1u);
}

TEST_F(TimingTest, FixedStepsFollowTheAccumulatedTime) {
  auto& r = recorder("r");
  frames(60);  // one second at 60 fps
  // The frames stand at 0 to 59/60 = 0.983 s, and the fixed steps due by then are 0, 0.02, ...
  // 0.98, which makes 50.
  EXPECT_EQ(r.fixedCount, 50);
  EXPECT_EQ(world.frameCount(), 60);
  EXPECT_NEAR(world.time(), 1.0, 1e-9);
}

}  // namespace
}  // namespace tl::test
