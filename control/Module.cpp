// The types this module describes, for the loader, `troopline components` and the schema.
#include "control/FormationConstructor.h"
#include "control/FormationDisplay.h"
#include "control/SlideInput.h"
#include "control/UnitCountPresenter.h"
#include "control/UnitCounter.h"
#include "control/UnitMovement.h"
#include "control/UnitsController.h"
#include "platform/core/Describe.h"

void registerControlModule(tl::TypeRegistry& types) {
  tl::registerTypes<FormationConstructor::FormationType, FormationConstructor, FormationDisplay,
                    SlideInput, UnitCountPresenter, UnitCounter, UnitMovement::RotateSide,
                    UnitMovement, UnitsController>(types);
}
