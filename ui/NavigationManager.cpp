/*
 * Turns three game events into navigation by screen name. Start subscribes and keeps the ids, and
 * OnDestroy hands them back to the same manager if it still exists. Without a manager at Start
 * nothing is subscribed, and no screen is shown from here.
 */
#include "ui/NavigationManager.h"

#include "core/GameManager.h"
#include "platform/core/Describe.h"

TL_DESCRIBE(NavigationManager) {
  d.summary("shows \"Battle\", \"Lose\" and \"Win\" when the level starts, is lost or won");
  d.needs("GameManager", "it reads or raises the game state through it");
  d.field("_navigation", &NavigationManager::_navigation)
      .describe("the navigation that shows \"Battle\", \"Lose\" and \"Win\"");
}

void NavigationManager::Start() {
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  _gameManager = manager;
  const tl::Ref<NavigationManager> self(this);
  // Builds one callback for each member function; it checks the Ref at call time, so an event
  // raised after this component is gone does nothing.
  const auto call = [self](void (NavigationManager::*show)()) {
    return [self, show] {
      if (NavigationManager* m = self.get()) (m->*show)();
    };
  };
  _started = manager->OnLevelStarted.subscribe(call(&NavigationManager::ToBattleScene));
  _lost = manager->OnLose.subscribe(call(&NavigationManager::ToLoseScene));
  _won = manager->OnWin.subscribe(call(&NavigationManager::ToWinScene));
}

void NavigationManager::OnDestroy() {
  GameManager* manager = _gameManager.get();
  // Also covers a Start that found no manager, so the initial ids of 0 are not passed to
  // unsubscribe.
  if (!manager) return;
  manager->OnLevelStarted.unsubscribe(_started);
  manager->OnLose.unsubscribe(_lost);
  manager->OnWin.unsubscribe(_won);
}

void NavigationManager::Show(const char* screen) {
  if (NavigationController* navigation = _navigation.get()) navigation->NavigateByName(screen);
}
