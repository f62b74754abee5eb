// The wandering figure: its grid of points, the pace and turn of a leg, and how it ends.
#include "effects/RandomMove.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../control/SquadFixture.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace squad_test {
namespace {

struct RandomMoveTest : SquadTest {
  // The settings are passed to setField as strings, so the compiler can't catch a renamed field
  // here. They are written while the creation batch is still open; it closes on return.
  RandomMove& wanderer(tl::Vector3 at, int count, int range, float step) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& o = world.createObject("wanderer");
    o.transform().setPosition(at);
    auto& m = o.addComponent<RandomMove>();
    setField(m, "_count", std::int64_t{count});
    setField(m, "_range", std::int64_t{range});
    setField(m, "_multipler", static_cast<double>(step));
    return m;
  }
};

TEST_F(RandomMoveTest, PointsLieOnTheGridAroundTheStartAtHeightZero) {
  // The start height of 3 tells a point at height zero from one that kept the start's height. With
  // range 1 and step 2, an index of -1 on an axis gives 10 and an index of 0 gives 12.
  RandomMove& m = wanderer({10, 3, 10}, 40, 1, 2);
  frames(1);
  ASSERT_EQ(m._randomPositions.size(), 40u);
  for (const tl::Vector3& p : m._randomPositions) {
    EXPECT_TRUE(p.x == 10 || p.x == 12) << p.x;
    EXPECT_TRUE(p.z == 10 || p.z == 12) << p.z;
    EXPECT_EQ(p.y, 0);
  }
}

TEST_F(RandomMoveTest, ALegOfLength3Takes6SecondsAndTheTurn2) {
  // One point, drawn among (0, 0, 0), (3, 0, 0), (0, 0, 3) and (3, 0, 3): the first seed
  // that does not put it on the start.
  std::uint64_t seed = 1;
  // Rehearses the two draws the figure makes for its one point. A pair of -1 and -1 is the start
  // itself, a leg of length zero with no direction to check.
  for (;; ++seed) {
    tl::Random::seed(seed);
    const int a = tl::Random::range(-1, 1), b = tl::Random::range(-1, 1);
    if (a != -1 || b != -1) break;
  }
  // Rewinds the generator, so that the component draws the very pair the loop accepted.
  tl::Random::seed(seed);
  RandomMove& m = wanderer({0, 0, 0}, 1, 1, 3);
  tl::Transform& t = m.transform();
  frames(1);
  const tl::Vector3 target = m._randomPositions.front();
  const float length = tl::vec::distance({0, 0, 0}, target);
  ASSERT_GE(length, 3);
  // Just past the turn. A leg takes 2 s per unit and the turn a third of that: 2.04 s here for
  // length 3.
  runUntil(2 * length / 3 + 0.04);
  const tl::Quaternion faced = t.rotation();
  // At an even pace of 0.5 per second, 0.05 of the way is left 0.1 s before the end: near the
  // target, but still short of it.
  runUntil(2 * length - 0.1);
  EXPECT_LT(tl::vec::distance(t.position(), target), 0.1f);
  EXPECT_GT(tl::vec::distance(t.position(), target), 0.0f);
  // The absolute value is needed because q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(faced, t.rotation())), 1, 1e-5f);  // turned in the first third
  const tl::Vector3 heading = t.forward();
  EXPECT_NEAR(glm::dot(heading, tl::vec::normalized(target)), 1, 1e-3f);
}

TEST_F(RandomMoveTest, NoPointsOrAPointUnderfootLeaveTheFigureStandingWithoutNaN) {
  RandomMove& none = wanderer({1, 0, 1}, 0, 1, 2);
  RandomMove& zero = wanderer({5, 0, 5}, 3, 1, 0);  // every point is the start
  runUntil(3);
  for (RandomMove* m : {&none, &zero}) {
    const tl::Quaternion q = m->transform().rotation();
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
  }
  EXPECT_EQ(none.transform().position(), (tl::Vector3{1, 0, 1}));
  EXPECT_EQ(zero.transform().position(), (tl::Vector3{5, 0, 5}));
}

TEST_F(RandomMoveTest, DestroyingItStopsTheFigureWhereItIs) {
  RandomMove& m = wanderer({0, 0, 0}, 4, 3, 2);
  tl::Transform& t = m.transform();
  runUntil(0.5);
  // This destroys the component, not its object, so t stays usable. The position is read after the
  // next frame, once the removal has taken effect.
  tl::Destroy(m);
  frames(1);
  const tl::Vector3 stopped = t.position();
  runUntil(5);
  EXPECT_EQ(t.position(), stopped);
}

}  // namespace
}  // namespace squad_test
