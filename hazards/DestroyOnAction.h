#pragma once
// DestroyOnAction: a collision from its layers destroys either its own object or the other.
#include "platform/core/Component.h"
#include "platform/core/ValueTraits.h"

class DestroyOnAction : public tl::Component {
  TL_COMPONENT(DestroyOnAction)
 public:
  // Level data.
  tl::LayerMask layerMask;
  bool _destroyThis = false;  // true: destroy this object; false: the one that collided

  void OnCollisionEnter(const tl::Collision& collision) override;
};
