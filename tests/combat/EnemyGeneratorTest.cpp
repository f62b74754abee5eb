/*
 * Checks how the generator fills a segment with enemies: the density rounded up gives their number
 * and, above one, the length divided by density minus one gives their spacing. place() builds a
 * segment 10 long, runs the one frame in which the generator works and returns the enemies'
 * distances from the start. Enemies are recognised by the template's name, so another object
 * called "enemy" would be counted too.
 */
#include "combat/EnemyGenerator.h"

#include <vector>

#include "FightFixture.h"
#include "platform/core/Random.h"

namespace fight_test {
namespace {

struct EnemyGeneratorTest : FightTest {
  tl::GameObject& enemy = world.createTemplate("enemy");

  // Distances from (0, 0, 5) of the enemies placed on a segment 10 long along +x.
  std::vector<float> place(float density, float range = 0) {
    tl::GameObject& from = world.createObject("from");
    from.transform().setPosition({0, 0, 5});
    tl::GameObject& to = world.createObject("to");
    to.transform().setPosition({10, 0, 5});
    auto& generator = world.createObject("generator").addComponent<EnemyGenerator>();
    generator._enemyTemplate.object = enemy;
    generator.ePoints.push_back({from.transform(), to.transform(), range, density});
    frames(1);
    std::vector<float> at;
    for (tl::GameObject* o : world.objects())
      if (o->name() == "enemy") {
        EXPECT_EQ(o->transform().parent(), nullptr);
        at.push_back(tl::vec::distance(o->transform().position(), {0, 0, 5}));
      }
    return at;
  }
  static void expectDistances(const std::vector<float>& actual,
                              const std::vector<float>& expected) {
    // The assertion leaves this helper on a size mismatch, which keeps expected[i] in range below.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << i;
  }
};

TEST_F(EnemyGeneratorTest, ThreeEnemiesOnASegmentOfTenIncludeBothEnds) {
  expectDistances(place(3), {0, 5, 10});
}

TEST_F(EnemyGeneratorTest, AFractionalDensityGivesTheNextWholeNumberAtTheSameSpacing) {
  // 2.5 rounds up to 3 enemies spaced 10 / (2.5 - 1) = 6.67 apart, so the last stands at 13.33,
  // beyond the segment's end.
  expectDistances(place(2.5f), {0, 10 / 1.5f, 20 / 1.5f});
}

TEST_F(EnemyGeneratorTest, ADensityOfOnePlacesItsOneEnemyAtTheStart) {
  expectDistances(place(1), {0});
}

TEST_F(EnemyGeneratorTest, ADensityOfZeroOrLessPlacesNone) {
  EXPECT_TRUE(place(0).empty());
  // This call scans the same world again, so it would also find enemies left by the first.
  EXPECT_TRUE(place(-2).empty());
}

TEST_F(EnemyGeneratorTest, TheJitterStaysWithinTheRangeAlongXAndZ) {
  tl::Random::seed(7);
  place(5, 0.5f);
  for (tl::GameObject* o : world.objects())
    if (o->name() == "enemy") {
      const tl::Vector3 p = o->transform().position();
      EXPECT_NEAR(p.y, 0, 1e-5);
      // The whole segment lies at z = 5, so a deviation in z comes from the jitter alone.
      EXPECT_LE(std::abs(p.z - 5), 0.5f + 1e-5f);
    }
}

TEST_F(EnemyGeneratorTest, ASegmentWithAMissingEndIsSkipped) {
  tl::GameObject& from = world.createObject("from");
  auto& generator = world.createObject("generator").addComponent<EnemyGenerator>();
  generator._enemyTemplate.object = enemy;
  generator.ePoints.push_back({from.transform(), nullptr, 0, 3});
  frames(1);
  for (tl::GameObject* o : world.objects()) EXPECT_NE(o->name(), "enemy");
}

}  // namespace
}  // namespace fight_test
