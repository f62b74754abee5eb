#include "platform/ui/Button.h"

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(Button) {
  d.summary("a screen button that runs its onClick list");
  d.engine();
  d.field("onClick", &Button::onClick);
  d.runtime("interactable", &Button::interactable_);
  d.operation("Click", &Button::clickOperation);
}

bool Button::click() {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  clicked.raise();
  return true;
}

}  // namespace tl
