/*
 * Checks that coin changes update the count, report it when a callback is set, and add up across
 * scene loads. The count has no lower limit and wraps at the ends of int.
 */
#include "core/Economics.h"

#include <climits>
#include <optional>
#include <utility>

#include "GameCoreFixture.h"

namespace gamecore_test {
namespace {

TEST_F(GameCoreTest, CoinChangesNotifyTheNewCountAndMayGoBelowZero) {
  struct Case {
    int start;
    bool add;
    int value;
    bool animated;
    int after;
  };
  // Negative amounts reverse the operation: -1 reduced by -3 gives 2. The last case expects
  // INT_MAX plus 1 to wrap to INT_MIN.
  for (const Case& c :
       {Case{0, true, 5, true, 5}, Case{2, false, 3, false, -1}, Case{4, true, -6, false, -2},
        Case{-1, false, -3, true, 2}, Case{INT_MAX, true, 1, false, INT_MIN}}) {
    auto& wallet = world.createObject("wallet").addComponent<Economics>();
    wallet.coins = c.start;
    // Empty in each round, so a missing callback fails the comparison below.
    std::optional<std::pair<int, bool>> told;
    wallet.OnCoinsUpdated = [&](int count, bool animated) { told = {count, animated}; };
    c.add ? wallet.AddCoins(c.value, c.animated) : wallet.ReduceCoins(c.value, c.animated);
    EXPECT_EQ(wallet.coins, c.after) << c.start << (c.add ? " + " : " - ") << c.value;
    EXPECT_EQ(told, std::make_pair(c.after, c.animated));
  }
}

TEST_F(GameCoreTest, CoinChangesWithoutACallbackOnlyChangeTheCount) {
  auto& wallet = world.createObject("wallet").addComponent<Economics>();
  wallet.AddCoins(3, true);
  wallet.ReduceCoins(1, false);
  EXPECT_EQ(wallet.coins, 2);
}

TEST_F(GameCoreTest, CoinsCarryOverASceneLoad) {
  world.setScenes(
      {{"main", [](tl::World& w) { w.createObject("wallet").addComponent<Economics>(); }}});
  world.loadSceneNow(0);
  Economics::Instance()->AddCoins(1, false);
  // This load builds a second wallet; the total of 2 shows that the first one stays the instance.
  world.loadSceneNow(0);
  Economics::Instance()->AddCoins(1, false);
  EXPECT_EQ(Economics::Instance()->coins, 2);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gamecore_test
