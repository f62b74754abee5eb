#pragma once
// NavigationProvider: sits on a screen's object and announces the screen to the
// navigation controller: its name, its kind, and the canvas and UI ray caster beside it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRaycaster.h"
#include "ui/NavigationTypes.h"

class NavigationProvider : public tl::Component {
  TL_COMPONENT(NavigationProvider)
 public:
  std::string name;  // level data: the name screens are navigated by
  TabsNames tabName = TabsNames::Null;
  // Level data "type". Not `type`: every component has type(), its type description.
  NavigationType navigationType = NavigationType::Stack;
  // Found on the provider's own object on creation.
  tl::Ref<tl::Canvas> canvas;
  tl::Ref<tl::UIRaycaster> raycaster;

  void Awake() override;
};
