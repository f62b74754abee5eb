/*
 * Checks which level object is shown after a scene load and how level changes, resets and direct
 * scene requests lead to reloads. Scenes are built by callbacks that read the fixture's fields, so
 * a test sets those fields first and then loads scene 0. The game state survives loads and carries
 * the level number, while the level manager and the level objects are built anew. A requested load
 * takes effect at the end of a frame, so tests run one frame before looking at the result.
 */
#include "core/LevelManagement.h"

#include <climits>

#include "GameCoreFixture.h"
#include "core/GameManager.h"
#include "core/SceneLoader.h"
#include "core/SceneManagement.h"
#include "platform/core/EventList.h"

namespace gamecore_test {
namespace {

using Strings = std::vector<std::string>;

// Scene 0: the game state (level `startLevel` in its level data), the scene switcher,
// `levelCount` inactive level objects and the level manager. Scene 1: a bare object.
struct LevelManagementTest : GameCoreTest {
  // Read by build() at load time, not in the constructor, so a test may change these fields up to
  // the call of loadSceneNow.
  int levelCount = 3;
  int startLevel = 1;
  bool withGame = true;
  int loads = 0;

  LevelManagementTest() {
    world.setScenes({{"main", [this](tl::World& w) { build(w); }},
                     {"other", [](tl::World& w) { w.createObject("other"); }}});
    world.sceneLoaded.subscribe([this](int) { ++loads; });
  }

  // Runs on every load of scene 0, so a reload adds another GameManager starting at startLevel.
  // The level reached by NextLevel survives only because the one kept from the first load stays
  // the instance.
  void build(tl::World& w) {
    if (withGame) w.createObject("game").addComponent<GameManager>().Level = startLevel;
    w.createObject("scenes").addComponent<SceneManagement>();
    w.createObject("loader").addComponent<SceneLoader>();
    std::vector<tl::GameObject*> levels;
    for (int i = 1; i <= levelCount; ++i) {
      levels.push_back(&w.createObject("Level" + std::to_string(i)));
      // All levels start hidden, so whatever shown() finds was switched on by the level manager.
      levels.back()->setActive(false);
    }
    // The list is set after the component is added, so the manager must not read it before the
    // scene has been built.
    setField(w.createObject("levels").addComponent<LevelManagement>(), "_levels", refList(levels));
  }

  // Names of the level objects now shown.
  Strings shown() const {
    Strings out;
    for (tl::GameObject* o : world.objects())
      if (o->name().starts_with("Level") && o->activeSelf()) out.push_back(o->name());
    return out;
  }
  // Looked up on each call, because a reload replaces the manager and a stored reference would go
  // stale. The scene must hold one, as front() needs a non-empty list.
  LevelManagement& manager() const { return *tl::FindObjectsOfType<LevelManagement>().front(); }
  // Calls an operation of a component the way a control bound in level data does.
  void call(tl::Component& target, const std::string& method, std::vector<tl::Value> args = {}) {
    EXPECT_TRUE(tl::invokeBinding({tl::Ref<tl::Component>(target), method, std::move(args)}, {}))
        << method;
  }
};

TEST_F(LevelManagementTest, CreationWritesTheLevelLineAndShowsThatLevel) {
  levelCount = 10;
  startLevel = 3;
  world.loadSceneNow(0);
  // Levels count from 1 but the line gives the list index: level 3 of 10 reads "2 10".
  EXPECT_EQ(info(), (Strings{"<color=#f00>2 10</color>"}));
  EXPECT_EQ(shown(), (Strings{"Level3"}));
}

TEST_F(LevelManagementTest, NextLevelClampsAtTheLastLevelAndStillReloads) {
  world.loadSceneNow(0);
  // Starting at level 1 of 3, the calls lead to levels 2, 3 and 3 again. The last call changes no
  // level but still reloads, which accounts for the repeated "2 3" line.
  for (int i = 0; i < 3; ++i) {
    call(manager(), "NextLevel");
    EXPECT_EQ(loads, i + 1);  // the load waits for the end of the frame
    frames(1);
    EXPECT_EQ(loads, i + 2);
  }
  EXPECT_EQ(GameManager::Instance()->Level, 3);
  EXPECT_EQ(shown(), (Strings{"Level3"}));
  EXPECT_EQ(info(), (Strings{"<color=#f00>0 3</color>", "<color=#f00>1 3</color>",
                             "<color=#f00>2 3</color>", "<color=#f00>2 3</color>"}));
}

TEST_F(LevelManagementTest, ResetAfterAnOutcomeReplaysTheLevelWithFreshFlags) {
  startLevel = 2;
  world.loadSceneNow(0);
  GameManager* game = GameManager::Instance();
  game->Win();
  call(manager(), "ResetLevel");
  frames(1);
  // The same object survives the reload, so the flags set by Win have been reset on it, not
  // replaced along with it.
  EXPECT_EQ(GameManager::Instance(), game);
  EXPECT_EQ(game->Level, 2);
  EXPECT_TRUE(game->CAN_INTERACT);
  EXPECT_FALSE(game->GAME_ENDED);
  EXPECT_EQ(shown(), (Strings{"Level2"}));
  EXPECT_EQ(loads, 2);
}

TEST_F(LevelManagementTest, LevelOutsideTheListShowsTheNearestLevel) {
  struct Case {
    int level;
    const char* line;
    const char* shows;
  };
  for (const Case& c :
       {Case{5, "<color=#f00>4 3</color>", "Level3"}, Case{0, "<color=#f00>-1 3</color>", "Level1"},
        // The line wraps as 32-bit arithmetic; the level shown is still the nearest.
        Case{INT_MIN, "<color=#f00>2147483647 3</color>", "Level1"}}) {
    log.clear();
    startLevel = c.level;
    // Without this the kept GameManager would hold on to its old level and startLevel would have
    // no effect. Leaving scene 0 is not enough, so all remaining objects are destroyed too, and
    // one frame lets that happen.
    world.loadSceneNow(1);  // drop the kept game state of the previous case
    for (tl::GameObject* o : world.objects()) tl::Destroy(*o);
    frames(1);
    world.loadSceneNow(0);
    EXPECT_EQ(info(), (Strings{c.line})) << c.level;
    EXPECT_EQ(shown(), (Strings{c.shows})) << c.level;
    EXPECT_TRUE(errors().empty());
  }
}

TEST_F(LevelManagementTest, WithoutAGameStateNothingIsShownOrReloaded) {
  withGame = false;
  world.loadSceneNow(0);
  call(manager(), "NextLevel");
  frames(1);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(loads, 1);
  // One error comes from the manager's creation and one from NextLevel; each needs the game state
  // and stops without it.
  EXPECT_EQ(errors(), (Strings{"GameManager: Instance doesn't exist in the scene.",
                               "GameManager: Instance doesn't exist in the scene."}));
}

TEST_F(LevelManagementTest, ChangeSceneSkipsTheActiveSceneAndLoadLoadsAnyScene) {
  world.loadSceneNow(0);
  auto& loader = *tl::FindObjectsOfType<SceneLoader>().front();
  // Scene 0 is already active, so ChangeScene leaves the count at 1, while Load with the same
  // index raises it.
  call(*SceneManagement::Instance(), "ChangeScene", {tl::Value(std::int64_t{0})});
  frames(1);
  EXPECT_EQ(loads, 1);
  call(loader, "Load", {tl::Value(std::int64_t{0})});
  frames(1);
  EXPECT_EQ(loads, 2);
  call(*SceneManagement::Instance(), "ChangeScene", {tl::Value(std::int64_t{1})});
  frames(1);
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(world.activeSceneIndex(), 1);
}

TEST_F(LevelManagementTest, ABadIndexInTheSameFrameLeavesNextLevelsReloadStanding) {
  // The three rounds climb from level 1 to level 4, so five levels keep the clamp at the last one
  // out of play.
  levelCount = 5;
  const std::string bad = " couldn't be loaded: it is not in the scene list.";
  struct Case {
    const char* method;  // on the scene switcher or the scene loader
    std::int64_t index;
  };
  int level = 1;
  for (const Case& c : {Case{"ChangeScene", -1}, Case{"Load", -5}, Case{"ChangeScene", 99}}) {
    world.loadSceneNow(0);
    // Cleared after the load so that the error compared below can come only from this round's
    // requests.
    log.clear();
    const int before = loads;
    call(manager(), "NextLevel");
    tl::Component& target =
        std::string(c.method) == "Load"
            ? static_cast<tl::Component&>(*tl::FindObjectsOfType<SceneLoader>().front())
            : *SceneManagement::Instance();
    // Requested after NextLevel and before the frame ends, while that reload is still pending. The
    // bad index must log its error without replacing or cancelling it.
    call(target, c.method, {tl::Value(c.index)});
    frames(1);
    ++level;
    EXPECT_EQ(loads, before + 1) << c.method << " " << c.index;
    EXPECT_EQ(shown(), (Strings{"Level" + std::to_string(level)})) << c.method;
    EXPECT_EQ(errors(), (Strings{"Scene with build index " + std::to_string(c.index) + bad}));
  }
}

TEST_F(LevelManagementTest, AGameStateBelowAParentIsKeptWithoutItsParentOrTheLevels) {
  // The game state sits under the object that also holds the level manager and the levels.
  world.setScenes(
      {{"main", [](tl::World& w) {
          tl::GameObject& root = w.createObject("root");
          root.transform().setPosition({0, 0, 5});
          w.createObject("game", &root.transform()).addComponent<GameManager>().Level = 1;
          w.createObject("scenes", &root.transform()).addComponent<SceneManagement>();
          std::vector<tl::GameObject*> levels;
          for (int i = 1; i <= 3; ++i) {
            levels.push_back(&w.createObject("Level" + std::to_string(i), &root.transform()));
            levels.back()->setActive(false);
          }
          setField(w.createObject("levels", &root.transform()).addComponent<LevelManagement>(),
                   "_levels", refList(levels));
        }}});
  world.loadSceneNow(0);
  GameManager* game = GameManager::Instance();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->transform().parent(), nullptr);
  // The game object has no offset of its own, so (0, 0, 5) comes from the root: detaching keeps
  // the world position.
  EXPECT_EQ(game->transform().position(), tl::Vector3(0, 0, 5));
  call(manager(), "NextLevel");
  frames(1);
  // Had the whole root been kept along with the game state, the reload would leave two level
  // managers.
  EXPECT_EQ(tl::FindObjectsOfType<LevelManagement>().size(), 1u);
  EXPECT_EQ(tl::FindObjectsOfType<SceneManagement>().size(), 2u);  // the kept one and the new
  EXPECT_EQ(shown(), (Strings{"Level2"}));
  EXPECT_EQ(GameManager::Instance(), game);
}

}  // namespace
}  // namespace gamecore_test
