/*
 * Describes a screen's level data and looks up the two components that switching the screen acts
 * on. NavigationController::Start copies all of it into a NavigationScreen.
 */
#include "ui/NavigationProvider.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"

TL_DESCRIBE(NavigationProvider) {
  d.summary("names a screen (its canvas and UI ray caster) for the navigation controller");
  d.field("name", &NavigationProvider::name)
      .describe("the screen's name, used to navigate to it")
      .example("\"Start\"");
  d.field("tabName", &NavigationProvider::tabName).describe("a tab name; not used by navigation");
  d.field("type", &NavigationProvider::navigationType)
      .describe("whether the screen replaces the current one or lies over it");
  d.runtime("canvas", &NavigationProvider::canvas)
      .describe("the canvas on the provider's own object");
  d.runtime("raycaster", &NavigationProvider::raycaster)
      .describe("the UI raycaster on the provider's own object");
}

// Must run before the controller's Start, which copies both refs; a ref filled later would not
// reach the screen record already built.
void NavigationProvider::Awake() {
  canvas = getComponent<tl::Canvas>();
  raycaster = getComponent<tl::UIRaycaster>();
}
