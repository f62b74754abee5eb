/*
 * Supplies the type description that Win's TL_COMPONENT declaration calls for.
 */
#include "hazards/Win.h"

#include "platform/core/Describe.h"

TL_DESCRIBE(Win) {
  d.summary("a marker without fields or behaviour");
}
