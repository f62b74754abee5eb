#pragma once
// NavigationScreen: one screen as the navigation controller keeps it. Switching it off
// disables both its canvas and its UI ray caster, so it is neither drawn nor touchable.
#include <string>

#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRaycaster.h"
#include "ui/NavigationTypes.h"

struct NavigationScreen {
  TL_RECORD(NavigationScreen)

  NavigationScreen() = default;
  // The tab name is accepted and not kept.
  NavigationScreen(tl::Ref<tl::Canvas> canvas, tl::Ref<tl::UIRaycaster> raycaster, TabsNames tab,
                   NavigationType type, std::string name);

  // A canvas or ray caster that is gone is skipped.
  void SetScreenActive(bool isActive) const;

  tl::Ref<tl::Canvas> canvas;
  tl::Ref<tl::UIRaycaster> _raycaster;
  NavigationType navigationType = NavigationType::Stack;
  std::string name;
};
