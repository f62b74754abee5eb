/*
 * Checks which screens are visible and what the history holds as the player moves between them.
 * The controller gets its screen list as level data and shows the first one on its first frame;
 * after that, navigating adds to the history, and going back or closing takes the top off. A
 * replacing screen hides the one on top, while a modal leaves it visible. A manager turns game
 * events into navigation by name. Visibility and history are checked separately because some calls
 * change one without the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/TypeDesc.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRaycaster.h"
#include "ui/NavigationController.h"
#include "ui/NavigationManager.h"
#include "ui/NavigationProvider.h"

namespace {

struct NavigationTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;
  GameManager& game = world.createObject("game").addComponent<GameManager>();
  NavigationController& nav = world.createObject("ui").addComponent<NavigationController>();

  // Matches the frame time passed to runFrame() in these tests.
  NavigationTest() { world.setFixedDeltaTime(0.02f); }

  // A screen object with its canvas, UI ray caster and provider, switched off.
  NavigationProvider& screen(const std::string& name, NavigationType type = NavigationType::Stack) {
    tl::GameObject& o = world.createObject(name);
    // Both parts start switched off, so a screen found on later was switched on by the code under
    // test or by the test itself.
    o.addComponent<tl::Canvas>().setEnabled(false);
    o.addComponent<tl::UIRaycaster>().setEnabled(false);
    auto& p = o.addComponent<NavigationProvider>();
    // This name is what NavigateByName() looks for and what history() lists; two providers may
    // carry the same one.
    p.name = name;
    p.navigationType = type;
    return p;
  }
  // Sets the controller's screens as level data does, then runs its first frame.
  void begin(const std::vector<NavigationProvider*>& providers) {
    tl::Value::List list;
    for (NavigationProvider* p : providers) list.push_back(tl::RefValue{p->handle()});
    // The setter returns an empty text on success. A failed assertion leaves just this function,
    // so the calling test would still go on.
    ASSERT_EQ(NavigationController::staticType().field("_screens")->set(&nav, list), "");
    world.runFrame(0.02);
  }
  std::vector<std::string> history() const {
    std::vector<std::string> names;
    for (const NavigationScreen& s : nav.History()) names.push_back(s.name);
    return names;
  }
  // The canvas and the ray caster have to be switched together; if they differ, the check fails
  // under the screen's name. Both are dereferenced without a null check, so pass in providers made
  // by screen().
  static bool shown(const NavigationProvider& p) {
    const bool canvas = p.gameObject().getComponent<tl::Canvas>()->enabled();
    EXPECT_EQ(canvas, p.gameObject().getComponent<tl::UIRaycaster>()->enabled()) << p.name;
    return canvas;
  }
  using Names = std::vector<std::string>;
};

TEST_F(NavigationTest, TheFirstScreenIsShownAtStartAndTheOthersKeepTheirState) {
  NavigationProvider& start = screen("Start");
  NavigationProvider& battle = screen("Battle");
  NavigationProvider& hud = screen("Hud");
  // Switched on by hand to show that starting up does not hide screens other than the first.
  hud.gameObject().getComponent<tl::Canvas>()->setEnabled(true);
  hud.gameObject().getComponent<tl::UIRaycaster>()->setEnabled(true);
  begin({&start, &battle, &hud});
  EXPECT_EQ(history(), Names{"Start"});
  EXPECT_TRUE(shown(start));
  EXPECT_FALSE(shown(battle));
  EXPECT_TRUE(shown(hud));
  EXPECT_EQ(nav.Screens().size(), 3u);
}

TEST_F(NavigationTest, TheManagerShowsLoseOnceThoughLoseIsRaisedEveryStep) {
  NavigationProvider& start = screen("Start");
  NavigationProvider& battle = screen("Battle");
  NavigationProvider& lose = screen("Lose");
  NavigationProvider& win = screen("Win");
  auto& manager = world.createObject("manager").addComponent<NavigationManager>();
  // Linked before begin() runs the first frame.
  manager._navigation = &nav;
  begin({&start, &battle, &lose, &win});
  game.StartLevel();
  EXPECT_EQ(history(), (Names{"Start", "Battle"}));
  // The first call adds "Lose"; the other nine find it already on top and add nothing.
  for (int i = 0; i < 10; ++i) game.Lose();
  EXPECT_EQ(history(), (Names{"Start", "Battle", "Lose"}));
  EXPECT_TRUE(shown(lose));
  EXPECT_FALSE(shown(battle));
  EXPECT_FALSE(shown(start));
  // A win after a loss still navigates, so the manager does not block later events.
  game.Win();
  EXPECT_EQ(history(), (Names{"Start", "Battle", "Lose", "Win"}));

  // Gone, the manager no longer listens.
  tl::Destroy(manager.gameObject());
  // A frame runs after the destruction before the three event lists are checked for leftover
  // listeners.
  world.runFrame(0.02);
  EXPECT_TRUE(game.OnWin.empty() && game.OnLose.empty() && game.OnLevelStarted.empty());
}

TEST_F(NavigationTest, AReplacingScreenFromAModalHidesOnlyTheModal) {
  NavigationProvider& battle = screen("Battle");
  NavigationProvider& pause = screen("Pause", NavigationType::Modal);
  NavigationProvider& win = screen("Win");
  begin({&battle, &pause, &win});
  // A modal is laid over the current screen, so both are visible.
  nav.NavigateByName("Pause");
  EXPECT_TRUE(shown(battle));
  EXPECT_TRUE(shown(pause));
  nav.NavigateByName("Pause");  // already on top
  EXPECT_EQ(history(), (Names{"Battle", "Pause"}));
  nav.NavigateByName("Win");
  EXPECT_EQ(history(), (Names{"Battle", "Pause", "Win"}));
  // Only the top entry, Pause, is hidden by the replacing screen. Battle lies deeper in the
  // history and keeps the visible state it had under the modal.
  EXPECT_TRUE(shown(battle));
  EXPECT_FALSE(shown(pause));
  EXPECT_TRUE(shown(win));
}

TEST_F(NavigationTest, CloseModalRemovesTheTopWithoutTouchingTheNewTop) {
  NavigationProvider& battle = screen("Battle");
  NavigationProvider& pause = screen("Pause", NavigationType::Modal);
  NavigationProvider& other = screen("Other");
  begin({&battle, &pause, &other});
  nav.NavigateByName("Pause");
  // Battle was visible under the modal, so removing the top entry is enough here.
  nav.CloseModal();
  EXPECT_EQ(history(), Names{"Battle"});
  EXPECT_FALSE(shown(pause));
  EXPECT_TRUE(shown(battle));
  // Other is a replacing screen and hides Battle, which sets up the next close.
  nav.NavigateByName("Other");
  nav.CloseModal();  // works on a replacing screen too; Battle stays hidden
  EXPECT_EQ(history(), Names{"Battle"});
  EXPECT_FALSE(shown(battle));
  EXPECT_FALSE(shown(other));

  // Down to an empty history: navigation and going back do nothing, a modal still shows.
  nav.CloseModal();
  EXPECT_TRUE(history().empty());
  // With nothing on top, this call is ignored: Other is neither shown nor added.
  nav.NavigateByName("Other");
  nav.GoBack();
  nav.CloseModal();
  EXPECT_TRUE(history().empty());
  EXPECT_FALSE(shown(other));
  // Takes an entry of the controller's own list; index 1 is Pause, in the order given to begin().
  nav.ShowModal(nav.Screens()[1]);
  EXPECT_EQ(history(), Names{"Pause"});
  EXPECT_TRUE(shown(pause));
}

TEST_F(NavigationTest, TheTwentyFirstEntryTrimsTheStartScreen) {
  NavigationProvider& a = screen("A");
  NavigationProvider& b = screen("B");
  begin({&a, &b});
  // The names alternate because navigating to the screen already on top adds nothing. Starting
  // from A, i = 0 adds B and i = 18 adds B again, giving 1 + 19 = 20 entries with B on top.
  for (int i = 0; i < 19; ++i) nav.NavigateByName(i % 2 == 0 ? "B" : "A");
  ASSERT_EQ(history().size(), 20u);
  EXPECT_EQ(history().front(), "A");
  // This would be entry 21, so the oldest one, the starting A, is dropped. The count stays at 20
  // and the front moves on to B.
  nav.NavigateByName("A");  // the 20th replacing navigation
  ASSERT_EQ(history().size(), 20u);
  EXPECT_EQ(history().front(), "B");
  EXPECT_EQ(history().back(), "A");
}

TEST_F(NavigationTest, GoingBackFromAToBToAShowsBAndAHistoryOfOneStays) {
  NavigationProvider& a = screen("A");
  NavigationProvider& b = screen("B");
  begin({&a, &b});
  nav.GoBack();  // a history of one
  EXPECT_EQ(history(), Names{"A"});
  EXPECT_TRUE(shown(a));
  nav.NavigateByName("B");
  nav.NavigateByName("A");
  // A screen may be in the history more than once; it is not moved up from its earlier place.
  EXPECT_EQ(history(), (Names{"A", "B", "A"}));
  // Takes the top A off and shows B. A has to end up hidden even though its first entry is still
  // in the history.
  nav.GoBack();
  EXPECT_EQ(history(), (Names{"A", "B"}));
  EXPECT_TRUE(shown(b));
  EXPECT_FALSE(shown(a));
  // Switches the screens off but leaves the history as it was.
  nav.HideAll();
  EXPECT_FALSE(shown(a) || shown(b));
  EXPECT_EQ(history(), (Names{"A", "B"}));
}

TEST_F(NavigationTest, NamesAreExactAndTheFirstOfTwoSameNamedScreensWins) {
  NavigationProvider& start = screen("Start");
  NavigationProvider& first = screen("Win");
  NavigationProvider& second = screen("Win", NavigationType::Modal);
  begin({&start, &first, &second});
  // Wrong case and an unknown name both leave the history unchanged.
  nav.NavigateByName("win");
  nav.NavigateByName("Nowhere");
  EXPECT_EQ(history(), Names{"Start"});
  nav.NavigateByName("Win");
  EXPECT_TRUE(shown(first));
  // Had the later, modal "Win" been picked, it would be visible and Start would have stayed on.
  EXPECT_FALSE(shown(second));
  EXPECT_FALSE(shown(start));  // the first is a replacing screen
}

TEST_F(NavigationTest, TheHeldBackKeyGoesBackOneScreenAFrameOnAndroidOnly) {
  NavigationProvider& a = screen("A");
  NavigationProvider& b = screen("B");
  NavigationProvider& c = screen("C");
  begin({&a, &b, &c});
  nav.NavigateByName("B");
  nav.NavigateByName("C");
  // The key stays held for the rest of the test, so the frames below need no new press.
  world.setKeyHeld("Escape", true);
  world.runFrame(0.02);
  EXPECT_EQ(history(), (Names{"A", "B", "C"}));  // linux
  // The key now counts, one screen per frame: C gives way to B, then B to A. The third frame finds
  // a single entry and leaves it, so holding the key cannot empty the history.
  world.setPlatform("android");
  world.runFrame(0.02);
  EXPECT_EQ(history(), (Names{"A", "B"}));
  world.runFrame(0.02);
  world.runFrame(0.02);
  EXPECT_EQ(history(), Names{"A"});
  EXPECT_TRUE(shown(a));
  EXPECT_FALSE(shown(b) || shown(c));
}

TEST_F(NavigationTest, NoScreensAtAllIsHarmless) {
  // Exists in the world but is not in the controller's list, so its name must not be found.
  NavigationProvider& lone = screen("Lone");
  begin({});
  nav.NavigateByName("Lone");
  nav.GoBack();
  nav.CloseModal();
  nav.HideAll();
  world.setPlatform("android");
  // Sends the back key through an empty history as well, after the direct calls above.
  world.setKeyHeld("Escape", true);
  world.runFrame(0.02);
  EXPECT_TRUE(history().empty());
  EXPECT_FALSE(shown(lone));
  // The calls must be quiet as well as harmless: no error may reach the log.
  EXPECT_TRUE(log.texts(tl::LogLevel::Error).empty());
}

}  // namespace
