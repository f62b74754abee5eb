/*
 * Describes the layer mask that a derived component such as HitOnCollision filters by.
 */
#include "combat/WithLayer.h"

#include "platform/core/Describe.h"

TL_DESCRIBE(WithLayer) {
  d.summary("carries a layer mask for the components built on it");
  d.field("_layer", &WithLayer::_layer).describe("layers this component acts on");
}
