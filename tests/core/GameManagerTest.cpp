/*
 * Checks that winning and losing set the game flags before their events are raised, and that level
 * operations raise events without touching those flags. Each test subscribes through watch, calls
 * the game state and compares three records: what subscribers saw, the log lines and the outcomes
 * published through tl::Outcomes.
 */
#include "core/GameManager.h"

#include "GameCoreFixture.h"
#include "platform/core/EventList.h"
#include "platform/core/Outcomes.h"

namespace gamecore_test {
namespace {

using Strings = std::vector<std::string>;

// The first > closes the colour tag; the second is the start of the message.
const std::string kWinLine = "<color=#f00>> GAME MANAGER --> WIN </color>";
const std::string kLoseLine = "<color=#f00>> GAME MANAGER --> LOSE </color>";

struct GameManagerTest : GameCoreTest {
  GameManager& game = world.createObject("game").addComponent<GameManager>();
  Strings seen;  // what subscribers saw, in order
  Strings outcomes;
  // Declared after outcomes, which the handler fills. The subscription is made through a static
  // function and captures this, so the destructor has to remove it before the fixture's members
  // are gone.
  tl::SubscriptionId outcomeId =
      tl::Outcomes::subscribe([this](const std::string& o) { outcomes.push_back(o); });
  ~GameManagerTest() override { tl::Outcomes::unsubscribe(outcomeId); }

  // Records the event's name and the flags at the moment it is raised.
  void watch(tl::Event<GameManager>& event, const std::string& name) {
    event.subscribe([this, name] {
      seen.push_back(name + (game.CAN_INTERACT ? " interact" : " frozen") +
                     (game.GAME_ENDED ? " ended" : " playing"));
    });
  }
};

TEST_F(GameManagerTest, OutcomesSetTheFlagsBeforeRaising) {
  watch(game.OnWin, "win");
  watch(game.OnLose, "lose");
  game.Win();
  // The flags are put back by hand so that the second entry proves Lose sets them itself instead
  // of inheriting them from Win.
  game.CAN_INTERACT = true;
  game.GAME_ENDED = false;
  game.Lose();
  EXPECT_EQ(seen, (Strings{"win frozen ended", "lose frozen ended"}));
  EXPECT_EQ(info(), (Strings{kWinLine, kLoseLine}));
  EXPECT_EQ(outcomes, (Strings{"win", "lose"}));
}

TEST_F(GameManagerTest, OutcomesRepeatAndNeitherGuardsAgainstTheOther) {
  watch(game.OnWin, "win");
  watch(game.OnLose, "lose");
  game.Lose();
  game.Lose();
  game.Win();
  EXPECT_EQ(seen, (Strings{"lose frozen ended", "lose frozen ended", "win frozen ended"}));
  EXPECT_EQ(info(), (Strings{kLoseLine, kLoseLine, kWinLine}));
  EXPECT_EQ(outcomes, (Strings{"lose", "lose", "win"}));
  EXPECT_FALSE(game.CAN_INTERACT);
  EXPECT_TRUE(game.GAME_ENDED);
}

TEST_F(GameManagerTest, LevelOperationsRaiseTheirOwnEvent) {
  watch(game.OnLevelStarted, "started");
  watch(game.OnLevelEnded, "ended");
  watch(game.OnLevelRefresh, "refresh");
  game.StartLevel();
  game.EndLevel();
  game.RefreshLevel();
  EXPECT_EQ(seen, (Strings{"started interact playing", "ended interact playing",
                           "refresh interact playing"}));
  EXPECT_TRUE(info().empty());
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(GameManagerTest, WinWithATimerWinsThatManySecondsLater) {
  watch(game.OnWin, "win");
  game.Win(1.0f);
  frames(60);  // frames starting before t = 1
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(game.CAN_INTERACT);
  frames(1);
  EXPECT_EQ(seen, (Strings{"win frozen ended"}));
  // Another second passes to show that the timer fires once and does not repeat.
  frames(60);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(GameManagerTest, LevelDataCallsReachBothWinOverloads) {
  watch(game.OnWin, "win");
  EXPECT_TRUE(
      tl::invokeBinding({tl::Ref<tl::Component>(game), "Win", std::vector<tl::Value>{}}, {}));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(tl::invokeBinding(
      {tl::Ref<tl::Component>(game), "Win", std::vector<tl::Value>{tl::Value(0.5)}}, {}));
  EXPECT_EQ(seen.size(), 1u);
  // At 1/60 s a frame, the frame starting at t = 0.5 is the 31st; 32 frames leave one to spare.
  frames(32);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace gamecore_test
