#pragma once
// Button: runs its onClick list when clicked while it can be clicked.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/EventList.h"

namespace tl {

class Button : public Component {
  TL_COMPONENT(Button)
 public:
  EventList<> onClick;
  Event<Button> clicked;  // raised after onClick

  // Clickable while interactable and active and enabled, and while the screen it is on
  // takes touches: the nearest Canvas at or above it (if any) is enabled, and so is the
  // UIRaycaster beside that canvas (if it has one).
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Returns whether the click was taken.
  bool click();

 private:
  void clickOperation() { click(); }

  bool interactable_ = true;
};

}  // namespace tl
