/*
 * Describes a canvas, which adds no fields of its own.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(Canvas) {
  d.summary("the root of a screen's user interface");
  d.engine();
}

}  // namespace tl
