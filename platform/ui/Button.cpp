/*
 * Decides whether a click counts and passes it on. The button's own state is tested first, then
 * the screen it sits on, and a refused click runs no handler.
 */
#include "platform/ui/Button.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRaycaster.h"

namespace tl {

TL_DESCRIBE(Button) {
  d.summary("a screen button that runs its onClick list");
  d.engine();
  d.field("onClick", &Button::onClick).describe("what is called when the button is clicked");
  d.runtime("interactable", &Button::interactable_).describe("whether the button takes clicks");
  d.operation("Click", &Button::clickOperation);
}

namespace {
// A switched-off screen is neither drawn nor touchable.
bool screenTakesTouches(const Transform& from) {
  // The walk starts at the button's own object and the nearest canvas settles the answer; canvases
  // further up are not consulted.
  for (const Transform* t = &from; t; t = t->parent()) {
    const Canvas* canvas = t->gameObject().getComponent<Canvas>();
    if (!canvas) continue;
    const UIRaycaster* raycaster = t->gameObject().getComponent<UIRaycaster>();
    return canvas->enabled() && (!raycaster || raycaster->enabled());
  }
  // Without a canvas above it, no screen can be switched off, so the click passes.
  return true;
}
}  // namespace

bool Button::click() {
  if (!interactable_ || !isActiveAndEnabled() || !screenTakesTouches(transform())) return false;
  // The conditions are tested once, so a handler that makes the button not interactable does not
  // hold back the clicked event.
  onClick.Invoke();
  clicked.raise();
  return true;
}

}  // namespace tl
