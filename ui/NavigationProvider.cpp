#include "ui/NavigationProvider.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"

TL_DESCRIBE(NavigationProvider) {
  d.summary("names a screen (its canvas and UI ray caster) for the navigation controller");
  d.field("name", &NavigationProvider::name);
  d.field("tabName", &NavigationProvider::tabName);
  d.field("type", &NavigationProvider::navigationType);
  d.runtime("canvas", &NavigationProvider::canvas);
  d.runtime("raycaster", &NavigationProvider::raycaster);
}

void NavigationProvider::Awake() {
  canvas = getComponent<tl::Canvas>();
  raycaster = getComponent<tl::UIRaycaster>();
}
