#pragma once
// WithLayer: a component that carries the layer mask of the figures it acts on.
#include "platform/core/Component.h"
#include "platform/core/ValueTraits.h"

class WithLayer : public tl::Component {
  TL_COMPONENT(WithLayer)
 public:
  tl::LayerMask Layer() const { return _layer; }
  void SetLayer(tl::LayerMask layer) { _layer = layer; }

  tl::LayerMask _layer;  // level data
};
