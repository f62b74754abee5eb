#pragma once
// NavigationManager: shows the screens "Battle", "Lose" and "Win" when the level starts,
// is lost or is won.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/NavigationController.h"

class GameManager;

class NavigationManager : public tl::Component {
  TL_COMPONENT(NavigationManager)
 public:
  tl::Ref<NavigationController> _navigation;  // level data

  void Start() override;
  void OnDestroy() override;

 private:
  void ToBattleScene() { Show("Battle"); }
  void ToLoseScene() { Show("Lose"); }
  void ToWinScene() { Show("Win"); }
  void Show(const char* screen);

  tl::Ref<GameManager> _gameManager;
  tl::SubscriptionId _started = 0, _lost = 0, _won = 0;
};
