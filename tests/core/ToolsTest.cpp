/*
 * Checks that Tools::Timer calls back in a later frame while its owner stays alive and active, and
 * that Tools::HasLayer tests one bit of a 32-bit mask. The timer tests compare the frame numbers
 * that the callback from note() collects.
 */
#include "core/Tools.h"

#include "GameCoreFixture.h"
#include "platform/core/Describe.h"

namespace gamecore_test {

class TimerOwner : public tl::Component {
  TL_COMPONENT(TimerOwner)
};
TL_DESCRIBE(TimerOwner) {}

namespace {

struct TimerTest : GameCoreTest {
  // The base class is built first, so world is ready for this initialiser.
  TimerOwner& owner = world.createObject("owner").addComponent<TimerOwner>();
  std::vector<int> firedAt;  // frame numbers
  std::function<void()> note() {
    return [this] { firedAt.push_back(tl::Time::frameCount()); };
  }
};

TEST_F(TimerTest, ZeroOrNegativeDelayCallsBackInALaterFrameNotInsideTheCall) {
  for (float delay : {0.0f, -1.0f}) {
    firedAt.clear();
    Tools::Timer(owner, delay, note());
    EXPECT_TRUE(firedAt.empty()) << delay;
    frames(3);
    EXPECT_EQ(firedAt.size(), 1u) << delay;
  }
}

TEST_F(TimerTest, TimersOnOneOwnerRunIndependently) {
  Tools::Timer(owner, 0.5f, note());
  Tools::Timer(owner, 0.25f, note());
  Tools::Timer(owner, 0.1f, nullptr);  // no callback: nothing to call
  // Frames last 1/60 s, so 0.25 s falls on frame 15 and 0.5 s on frame 30.
  frames(40);
  EXPECT_EQ(firedAt, (std::vector<int>{15, 30}));  // frames starting at t = 0.25 and 0.5
}

TEST_F(TimerTest, NeverCallsBackOnceTheOwnerIsDestroyedOrDeactivated) {
  auto& other = world.createObject("other").addComponent<TimerOwner>();
  Tools::Timer(owner, 0.1f, note());
  Tools::Timer(other, 0.1f, note());
  tl::Destroy(owner.gameObject());
  other.gameObject().setActive(false);
  frames(2);
  // Reactivated before the 0.1 s are up: a timer that was merely paused would fire in the next 30
  // frames.
  other.gameObject().setActive(true);
  frames(30);
  EXPECT_TRUE(firedAt.empty());
}

TEST(HasLayerTest, BitOfTheLayerModulo32) {
  for (int layer = 0; layer < 32; ++layer) {
    EXPECT_FALSE(Tools::HasLayer(0, layer)) << layer;
    EXPECT_TRUE(Tools::HasLayer(-1, layer)) << layer;
  }
  struct Case {
    std::int32_t mask;
    int layer;
    bool has;
  };
  // Layers wrap: 32 means bit 0, 33 bit 1 and -1 bit 31.
  for (const Case& c :
       {Case{1 << 9, 9, true}, Case{1 << 9, 8, false}, Case{1 << 9 | 1 << 12, 12, true},
        Case{1, 32, true}, Case{2, 33, true}, Case{1 << 31, 31, true}, Case{1 << 31, -1, true},
        Case{1 << 30, 31, false}}) {
    EXPECT_EQ(Tools::HasLayer(c.mask, c.layer), c.has) << c.mask << " " << c.layer;
    EXPECT_EQ(Tools::HasLayer(tl::LayerMask{static_cast<std::uint32_t>(c.mask)}, c.layer), c.has);
  }
}

}  // namespace
}  // namespace gamecore_test
