// The box thrower and its boxes.
#include <algorithm>
#include <string>
#include <vector>

#include "HazardFixture.h"
#include "hazards/Box.h"
#include "hazards/FallBox.h"
#include "platform/ui/Animator.h"

namespace hazard_test {
namespace {

// Builds a thrower whose boxes hang still until pushed, and reads the cycle from outside: new Box
// components, bodies that stop being kinematic and the figure's "hit" flag.
struct FallBoxTest : HazardTest {
  // A box as the thrower's template makes it: a kinematic body, a collider and a Box.
  tl::GameObject& boxTemplate = [this]() -> tl::GameObject& {
    tl::GameObject& t = world.createTemplate("Box");
    auto& body = t.addComponent<tl::Rigidbody>();
    body.isKinematic_ = true;
    t.addComponent<tl::BoxCollider>();
    t.addComponent<Box>();
    return t;
  }();
  tl::Animator& figure = world.createObject("stickman").addComponent<tl::Animator>();

  // Delays 1 (to the hit), 0.5 (to the push) and 2 (to the next box); every push of
  // strength 40 from 1 m behind the start point.
  FallBox& thrower() {
    auto& f = world.createObject("thrower").addComponent<FallBox>();
    f.animator = &figure;
    f.boxTemplate = {boxTemplate};
    f._animateStickmanDelay = 1;
    f._moveBoxDelay = 0.5f;
    f._spawnBoxDelay = 2;
    // Equal ends leave one possible strength, so the resulting speed can be predicted.
    f.forceRangeStart = f.forceRangeEnd = 40;
    f._boxStartPosition = {0, 5, 0};
    f._forcePoint = {0, 5, -1};
    return f;
  }
  // A failed ASSERT leaves this helper but not the calling test. The size check comes first
  // because the loop indexes both lists.
  static void expectTimes(const std::vector<double>& seen, const std::vector<double>& expected) {
    ASSERT_EQ(seen.size(), expected.size()) << ::testing::PrintToString(seen);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6) << i;
  }
  std::vector<Box*> boxes() const { return world.findObjectsOfType<Box>(); }
  // A push makes the body dynamic, so a body that is no longer kinematic marks a pushed box.
  static bool released(const Box& box) {
    return !box.gameObject().getComponent<tl::Rigidbody>()->isKinematic();
  }
};

TEST_F(FallBoxTest, CreatesHitsAndPushesBoxesOnItsCycle) {
  thrower();
  std::vector<double> created, releasedAt, hitOn, hitOff;
  std::vector<Box*> seen, pushed;
  bool hit = false;
  // One cycle lasts 1 + 0.5 + 2 = 3.5 s, since the wait for the next box starts at the push.
  // Stopping at 9 s takes in three full rounds up to the push at 8.5 and ends before a fourth box
  // at 10.5.
  while (world.time() < 9.0) {
    const double frameStart = world.time();
    frames(1);
    for (Box* box : boxes()) {
      if (std::find(seen.begin(), seen.end(), box) == seen.end()) {
        seen.push_back(box);
        created.push_back(frameStart);
        EXPECT_EQ(box->transform().position(), tl::Vector3(0, 5, 0));
      }
      if (released(*box) && std::find(pushed.begin(), pushed.end(), box) == pushed.end()) {
        pushed.push_back(box);
        releasedAt.push_back(frameStart);
      }
    }
    // Here hit still holds the value from the frame before: if it was set, the change is a
    // switch-off, otherwise a switch-on.
    if (figure.GetBool("hit") != hit) (hit ? hitOff : hitOn).push_back(frameStart);
    hit = figure.GetBool("hit");
  }
  expectTimes(created, {0, 3.5, 7});
  expectTimes(releasedAt, {1.5, 5, 8.5});
  expectTimes(hitOn, {1, 4.5, 8});
  expectTimes(hitOff, {1.5, 5, 8.5});
}

TEST_F(FallBoxTest, EveryBoxGetsTheStrengthOfAClosedRange) {
  FallBox& f = thrower();
  // Shortens the cycle to 1.6 s, with pushes at about 1.5, 3.1 and 4.7 s: the three that the size
  // check asks for within 5 s.
  f._spawnBoxDelay = 0.1f;
  std::vector<float> speeds;
  std::vector<Box*> pushed;
  while (world.time() < 5.0) {
    frames(1);
    for (Box* box : boxes())
      if (released(*box) && std::find(pushed.begin(), pushed.end(), box) == pushed.end()) {
        pushed.push_back(box);
        frames(1);  // the push acts in the next physics step
        // Gravity acts along y, so z holds the push alone.
        speeds.push_back(box->gameObject().getComponent<tl::Rigidbody>()->velocity().z);
      }
  }
  ASSERT_GE(speeds.size(), 3u);
  // Strength 40 at half the radius: 20 N on 1 kg for one 0.02 s step.
  for (float v : speeds) EXPECT_NEAR(v, 0.4f, 1e-4f);
}

TEST_F(FallBoxTest, ABoxGoneBeforeItsPushIsSkippedAndTheCycleGoesOn) {
  FallBox& f = thrower();
  frames(1);
  // The box goes before the hit at 1 s and the push at 1.5 s, so both steps meet an empty
  // boxInstance.
  tl::Destroy(f.boxInstance->gameObject());
  while (world.time() < 3.6) frames(1);
  // A cycle that broke off between hit and push would have left the flag set.
  EXPECT_FALSE(figure.GetBool("hit"));
  ASSERT_EQ(boxes().size(), 1u);  // the second box, made at 3.5 s
  EXPECT_EQ(f.boxInstance.get(), boxes().front());
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(FallBoxTest, ABoxPushIsAForceForOneStepNotAnImpulse) {
  tl::GameObject& o = world.createObject("box");
  auto& body = o.addComponent<tl::Rigidbody>();
  body.isKinematic_ = true;
  // Gravity is off and the mass is 2, so that a force can be told from an impulse: 50 N for 0.02 s
  // gives 50 / 2 * 0.02 = 0.5, while an impulse of 50 would give 25.
  body.useGravity_ = false;
  body.mass_ = 2;
  o.addComponent<tl::BoxCollider>();
  auto& box = o.addComponent<Box>();
  box.power = 100;
  frames(1);
  box.Force({-1, 0, 0});  // from 1 m away: half strength, 50 N on 2 kg
  // The switch to dynamic happens within the call, as a kinematic body would not respond to the
  // force in the coming step.
  EXPECT_FALSE(body.isKinematic());
  frames(1);
  EXPECT_NEAR(body.velocity().x, 0.5f, 1e-4f);
  frames(3);
  EXPECT_NEAR(body.velocity().x, 0.5f, 1e-4f);  // no force after that step

  box.Force({-5, 0, 0}, 1000);  // outside the radius of 2: nothing
  frames(1);
  EXPECT_NEAR(body.velocity().x, 0.5f, 1e-4f);
}

TEST_F(FallBoxTest, ABoxRemovesItselfOnlyInALayerEightVolume) {
  tl::GameObject& o = world.createObject("box");
  auto& box = o.addComponent<Box>();
  const tl::Ref<tl::GameObject> ref(o);
  box.OnTriggerEnter(colliderOf(thing("other", 9)));
  box.OnTriggerEnter(colliderOf(thing("ground", 0)));
  // A frame passes before the check, since a wrongly requested removal would not show until then.
  frames(1);
  EXPECT_TRUE(ref);
  box.OnTriggerEnter(colliderOf(thing("pit", 8)));
  frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(FallBoxTest, MoveTweensTheBoxLinearlyAndSaysWhenItArrives) {
  auto& box = world.createObject("box").addComponent<Box>();
  int ended = 0;
  box.OnEndMove.subscribe([&] { ++ended; });
  box.Move({0, 0, 10}, 1);
  // 25 frames of 0.02 s are half of the 1 s move, hence z = 5. The next 26 go one frame past its
  // end, where the event must have come exactly once.
  frames(25);
  EXPECT_NEAR(box.transform().position().z, 5, 1e-3);
  EXPECT_EQ(ended, 0);
  frames(26);
  EXPECT_NEAR(box.transform().position().z, 10, 1e-6);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace hazard_test
