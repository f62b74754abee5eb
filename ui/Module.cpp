// The types this module describes, for the loader, `troopline components` and the schema.
#include "platform/core/Describe.h"
#include "ui/CameraTranslation.h"
#include "ui/NavigationController.h"
#include "ui/NavigationManager.h"
#include "ui/NavigationProvider.h"
#include "ui/NavigationScreen.h"
#include "ui/NavigationTypes.h"

void registerUiModule(tl::TypeRegistry& types) {
  tl::registerTypes<CameraTranslation, NavigationController, NavigationManager, NavigationProvider,
                    NavigationScreen, NavigationType, TabsNames>(types);
}
