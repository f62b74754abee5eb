/*
 * Writes each count raised by the units controller to the label as decimal text, through a
 * subscription that lasts from OnEnable to OnDisable.
 */
#include "control/UnitCountPresenter.h"

#include <string>

#include "control/UnitsController.h"
#include "platform/core/Describe.h"

TL_DESCRIBE(UnitCountPresenter) {
  d.summary("shows the units controller's count on a text label");
  d.field("unitsController", &UnitCountPresenter::unitsController)
      .describe("the units controller whose count is shown");
  d.field("text", &UnitCountPresenter::text).describe("the world label that shows the count");
}

void UnitCountPresenter::OnEnable() {
  UnitsController* controller = unitsController.get();
  if (!controller) return;
  tl::Ref<UnitCountPresenter> self(this);
  // Kept apart from unitsController so that OnDisable unsubscribes from the controller that issued
  // the subscription id.
  _listening = controller;
  _subscription = controller->OnUnitsCountChangedToPresent.subscribe([self](int count) {
    if (UnitCountPresenter* presenter = self.get()) presenter->ChangeCount(count);
  });
}

void UnitCountPresenter::OnDisable() {
  if (UnitsController* controller = _listening.get())
    controller->OnUnitsCountChangedToPresent.unsubscribe(_subscription);
  _listening.reset();
}

void UnitCountPresenter::ChangeCount(int count) {
  // The label is looked up on each change, so a count that arrives without one is simply dropped.
  if (tl::Text* label = text.get()) label->setText(std::to_string(count));
}
