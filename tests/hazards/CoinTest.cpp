#include "hazards/Coin.h"

#include <vector>

#include "HazardFixture.h"
#include "core/Economics.h"
#include "hazards/CoinGenerator.h"

namespace hazard_test {
namespace {

struct CoinTest : HazardTest {
  Economics& wallet = world.createObject("wallet").addComponent<Economics>();

  tl::GameObject& coinAt(tl::Vector3 at) {
    tl::GameObject& coin = world.createObject("coin");
    coin.setLayer(16);
    coin.transform().setPosition(at);
    coin.addComponent<tl::SphereCollider>().setTrigger(true);
    coin.addComponent<Coin>();
    return coin;
  }
  // A unit of the crowd: a dynamic body that stays where it is put.
  tl::GameObject& unitAt(tl::Vector3 at, int layer = 9) {
    tl::GameObject& unit = thing("unit", layer, at);
    unit.addComponent<tl::Rigidbody>().setUseGravity(false);
    return unit;
  }
};

TEST_F(CoinTest, SeveralUnitsTouchingOneCoinInOneStepAddOneCoinAndItPopsAndGoes) {
  tl::GameObject& coin = coinAt({0, 0, 0});
  const tl::Ref<tl::GameObject> alive = coin;
  for (float x : {-0.3f, 0.0f, 0.3f}) unitAt({x, 0, 0});
  frames(1);  // one physics step: all three units enter at once
  EXPECT_EQ(wallet.coins, 1);
  EXPECT_TRUE(coin.getComponent<Coin>()->_rised);

  // The pop: up to 1.3 in 0.1 s, down to nothing 0.2 s later, gone 1.2 s after collection.
  frames(5);
  EXPECT_NEAR(coin.transform().localScale().x, 1.3f, 1e-4);
  frames(10);
  EXPECT_NEAR(coin.transform().localScale().y, 0.0f, 1e-6);
  frames(38);  // 1.1 s after collection
  EXPECT_TRUE(alive);
  frames(8);
  EXPECT_FALSE(alive);
  EXPECT_EQ(wallet.coins, 1);
}

TEST_F(CoinTest, OnlyTheCrowdsUnitsCollectCoins) {
  Coin& coin = *coinAt({5, 0, 0}).getComponent<Coin>();
  const tl::Ref<Coin> alive = coin;
  frames(1);
  // Enemies, neutral figures, the finish carrier and the main unit pass over it.
  for (int layer : {13, 7, 11, 12, 0}) coin.OnTriggerEnter(colliderOf(thing("other", layer)));
  frames(100);
  EXPECT_EQ(wallet.coins, 0);
  ASSERT_TRUE(alive);
  EXPECT_FALSE(coin._rised);
  EXPECT_EQ(coin.transform().localScale(), tl::Vector3(1, 1, 1));
  coin.OnTriggerEnter(colliderOf(thing("unit", 9)));
  coin.OnTriggerEnter(colliderOf(thing("unit", 9)));
  EXPECT_EQ(wallet.coins, 1);
}

TEST_F(CoinTest, ACoinCollectedWithoutAWalletStillPopsAndGoes) {
  tl::Destroy(wallet.gameObject());
  frames(1);
  Coin& coin = *coinAt({0, 0, 0}).getComponent<Coin>();
  const tl::Ref<Coin> alive = coin;
  coin.OnTriggerEnter(colliderOf(thing("unit", 9)));
  EXPECT_TRUE(log.contains("Economics: Instance doesn't exist in the scene."));
  frames(61);
  EXPECT_FALSE(alive);
}

struct CoinGeneratorTest : CoinTest {
  tl::GameObject& coinTemplate = world.createTemplate("coin");
  tl::GameObject& track = world.createObject("track");
  CoinGenerator& generator = world.createObject("coins").addComponent<CoinGenerator>();

  CoinGeneratorTest() {
    coinTemplate.transform().setEulerAngles({0, 45, 0});  // rows ignore the template's turn
    coinTemplate.addComponent<tl::SphereCollider>().setTrigger(true);
    coinTemplate.addComponent<Coin>();
    generator._coin.object = coinTemplate;
  }
  // The row's end points: children of a moved track, so world positions count.
  void points(tl::Vector3 from, tl::Vector3 to) {
    track.transform().setPosition({10, 0, 0});
    for (tl::Vector3 at : {from, to}) {
      tl::GameObject& p = world.createObject("point", &track.transform());
      p.transform().setLocalPosition(at);
      generator._points.push_back(p.transform());
    }
  }
  std::vector<tl::Vector3> coins() const {
    std::vector<tl::Vector3> at;
    for (Coin* c : world.findObjectsOfType<Coin>()) {
      EXPECT_EQ(c->transform().parent(), nullptr);
      EXPECT_EQ(c->transform().rotation(), tl::rot::identity);
      at.push_back(c->transform().position());
    }
    return at;
  }
};

TEST_F(CoinGeneratorTest, ARowOfFiveOverFourUnitsPutsACoinOnEveryUnit) {
  points({0, 0, 2}, {0, 0, 6});
  generator.count = 5;
  frames(1);
  const std::vector<tl::Vector3> at = coins();
  ASSERT_EQ(at.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(tl::vec::distance(at[i], {10, 0, 2.0f + static_cast<float>(i)}), 0, 1e-5) << i;
}

TEST_F(CoinGeneratorTest, RowSizes) {
  struct Case {
    int count;
    std::size_t made;
  };
  // One coin lies on the first point; none or a negative count make nothing.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{0, 0}, Case{-3, 0}}) {
    SCOPED_TRACE(c.count);
    for (Coin* old : world.findObjectsOfType<Coin>()) tl::Destroy(old->gameObject());
    frames(1);
    generator._points.clear();
    points({0, 0, 2}, {0, 0, 6});
    generator.count = c.count;
    generator.Generate();
    const std::vector<tl::Vector3> at = coins();
    ASSERT_EQ(at.size(), c.made);
    if (!at.empty()) {
      EXPECT_NEAR(tl::vec::distance(at.front(), {10, 0, 2}), 0, 1e-5);
    }
    if (at.size() == 2) {
      EXPECT_NEAR(tl::vec::distance(at.back(), {10, 0, 6}), 0, 1e-5);
    }
  }
}

TEST_F(CoinGeneratorTest, EveryGenerateLaysAnotherRow) {
  points({-1, 0, 0}, {1, 0, 0});
  generator.count = 3;
  frames(2);  // the first row is laid before the first frame, once
  EXPECT_EQ(coins().size(), 3u);
  generator.Generate();
  EXPECT_EQ(coins().size(), 6u);
}

TEST_F(CoinGeneratorTest, AGeneratorShortOfPointsOrACoinMakesNothing) {
  generator.count = 3;
  frames(1);  // no points
  points({0, 0, 0}, {0, 0, 4});
  tl::Destroy(generator._points[1]->gameObject());
  frames(1);
  generator.Generate();  // a point gone
  generator._points[1] = generator._points[0];
  generator._coin = {};
  generator.Generate();  // no coin
  EXPECT_TRUE(coins().empty());
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace hazard_test
