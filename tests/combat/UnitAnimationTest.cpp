// UnitAnimationRequests requests: the index reaches the animator's "animation" parameter at once
// or, for a timed request, whatever index is current when the delay is over.
#include <gtest/gtest.h>

#include "combat/UnitAnimation.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Animator.h"

namespace {

struct UnitAnimationRequests : ::testing::Test {
  tl::World world;
  tl::Animator* animator = nullptr;
  UnitAnimation* animation = nullptr;

  UnitAnimationRequests() { world.setFixedDeltaTime(0.02f); }

  // Level data is set before the component wakes, as the loader does.
  void make(bool animateOnStart, int index) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& figure = world.createObject("Figure");
    animator = &figure.addComponent<tl::Animator>();
    animation = &figure.addComponent<UnitAnimation>();
    animation->_animator = animator;
    const tl::TypeDesc& type = UnitAnimation::staticType();
    type.field("_animateOnStart")->set(animation, tl::Value{animateOnStart});
    type.field("_index")->set(animation, tl::Value{static_cast<std::int64_t>(index)});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(0.1);
  }
  bool touched() const { return animator->HasParameter("animation"); }
  int shown() const { return animator->GetInteger("animation"); }
};

TEST_F(UnitAnimationRequests, StartAppliesTheLevelDataIndexOnlyWhenAsked) {
  make(false, 4);
  frames(1);
  EXPECT_FALSE(touched());
  EXPECT_EQ(animation->currentIndex, 0);

  make(true, 4);
  frames(1);
  EXPECT_EQ(animation->currentIndex, 4);
  EXPECT_EQ(shown(), 4);
}

TEST_F(UnitAnimationRequests, ATimedRequestAppliesTheLatestIndexWhenItFires) {
  make(false, 0);
  frames(1);
  animation->StartAnimation(5, 1.0f);
  EXPECT_EQ(animation->currentIndex, 5);
  EXPECT_FALSE(touched());
  frames(2);
  animation->StartAnimation(7);
  EXPECT_EQ(shown(), 7);
  animator->SetInteger("animation", 0);  // to see the delayed call write again
  frames(9);
  EXPECT_EQ(shown(), 7);
}

TEST_F(UnitAnimationRequests, TwoTimedRequestsBothFireWithTheLatestIndex) {
  make(false, 0);
  frames(1);
  animation->StartAnimation(1, 0.3f);
  animation->StartAnimation(2, 0.6f);
  frames(4);  // the first has fired
  EXPECT_EQ(shown(), 2);
  animator->SetInteger("animation", 9);
  frames(3);  // the second has fired
  EXPECT_EQ(shown(), 2);
}

TEST_F(UnitAnimationRequests, ATimedRequestWithNoDelayWaitsForALaterFrame) {
  make(false, 0);
  frames(1);
  animation->StartAnimation(3, 0);
  EXPECT_FALSE(touched());
  frames(2);
  EXPECT_EQ(shown(), 3);
}

}  // namespace
