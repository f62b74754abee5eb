#pragma once
// UnitCountPresenter: shows the squad's count on a text label, updated on every count the
// controller announces while the presenter is enabled (not refreshed on enabling).
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

class UnitsController;

class UnitCountPresenter : public tl::Component {
  TL_COMPONENT(UnitCountPresenter)
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ChangeCount(int count);

  tl::Ref<UnitsController> unitsController;
  tl::Ref<tl::Text> text;

  tl::Ref<UnitsController> _listening;  // where ChangeCount is subscribed
  tl::SubscriptionId _subscription = 0;
};
