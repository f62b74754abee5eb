// Hit points: unclamped reductions, the bar, and destruction at the end of the frame.
#include <gtest/gtest.h>

#include <climits>

#include "combat/UnitHp.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace {

struct UnitHitPoints : ::testing::Test {
  tl::World world;
  UnitHp* hp = nullptr;
  tl::Transform* bar = nullptr;
  tl::Ref<tl::GameObject> figure;

  void make(int points, bool withBar = true) {
    tl::GameObject& object = world.createObject("Figure");
    figure = &object;
    hp = &object.addComponent<UnitHp>();
    hp->hpCount = points;
    if (withBar) {
      bar = &world.createObject("Bar", &object.transform()).transform();
      bar->setLocalScale({0.5f, 2, 3});  // an authored scale, kept until the first hit
      hp->hpBar = bar;
    }
  }
  void frame() { world.runFrame(1.0 / 60); }
};

TEST_F(UnitHitPoints, ReadsZeroBeforeTheFirstFrameAndTheFullCountAfter) {
  make(3);
  EXPECT_EQ(hp->CurrentHp(), 0);
  frame();
  EXPECT_EQ(hp->CurrentHp(), 3);
  EXPECT_EQ(bar->localScale(), (tl::Vector3{0.5f, 2, 3}));
}

struct ReduceCase {
  int full;
  int amount;
  int left;
  float barX;
  bool destroyed;
};

TEST_F(UnitHitPoints, ReductionsAreUnclampedAndTheBarShowsTheFraction) {
  for (const ReduceCase c :
       {ReduceCase{3, 1, 2, 2.0f / 3, false}, ReduceCase{2, 5, -3, -1.5f, true},
        ReduceCase{3, -2, 5, 5.0f / 3, false}, ReduceCase{4, 4, 0, 0, true},
        // At the ends of the 32-bit range the count saturates: a heal never kills, a hit
        // never revives.
        ReduceCase{1, INT_MIN, INT_MAX, static_cast<float>(INT_MAX), false},
        ReduceCase{INT_MAX, -1, INT_MAX, 1, false},
        ReduceCase{-5, INT_MAX, INT_MIN, static_cast<float>(INT_MIN) / -5.0f, true}}) {
    SCOPED_TRACE(c.amount);
    make(c.full);
    frame();
    hp->ReduceHp(c.amount);
    EXPECT_EQ(hp->currentHpCount, c.left);
    EXPECT_NEAR(bar->localScale().x, c.barX, 1e-5f);
    EXPECT_EQ(bar->localScale().y, 1);
    EXPECT_EQ(bar->localScale().z, 1);
    EXPECT_TRUE(figure);  // destruction waits for the end of the frame
    frame();
    EXPECT_EQ(!figure, c.destroyed);
    if (figure) tl::Destroy(*figure.get());
    frame();
  }
}

TEST_F(UnitHitPoints, TwoFatalHitsInOneFrameStillCountAndDestroyOnce) {
  make(1, false);
  frame();
  hp->ReduceHp();
  hp->ReduceHp();
  EXPECT_EQ(hp->currentHpCount, -1);
  frame();
  EXPECT_FALSE(figure);
}

}  // namespace
