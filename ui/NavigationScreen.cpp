/*
 * Describes the screen record and switches a screen by enabling or disabling the components it
 * refers to, without changing the record itself.
 */
#include "ui/NavigationScreen.h"

#include <utility>

TL_DESCRIBE_RECORD(NavigationScreen) {
  r.field("canvas", &NavigationScreen::canvas).describe("the screen's canvas");
  r.field("_raycaster", &NavigationScreen::_raycaster).describe("the screen's touch routing");
  r.field("navigationType", &NavigationScreen::navigationType)
      .describe("whether the screen replaces the current one or lies over it");
  r.field("name", &NavigationScreen::name).describe("the screen's name");
}

NavigationScreen::NavigationScreen(tl::Ref<tl::Canvas> canvas_, tl::Ref<tl::UIRaycaster> raycaster,
                                   TabsNames, NavigationType type, std::string name_)
    : canvas(canvas_), _raycaster(raycaster), navigationType(type), name(std::move(name_)) {}

// Can be const because only the canvas and ray caster change. Each is checked separately, so a
// screen with just one of them still switches that one.
void NavigationScreen::SetScreenActive(bool isActive) const {
  if (tl::Canvas* c = canvas.get()) c->setEnabled(isActive);
  if (tl::UIRaycaster* r = _raycaster.get()) r->setEnabled(isActive);
}
