/*
 * Registers a component that has a summary but no fields or operations.
 */
#include "platform/ui/UIRaycaster.h"

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(UIRaycaster) {
  d.summary("lets a canvas receive touches while enabled");
  d.engine();
}

}  // namespace tl
