#pragma once
// HitOnCollision: takes one hit point from every figure on its layers that collides with it.
#include "combat/WithLayer.h"

class HitOnCollision : public WithLayer {
  TL_COMPONENT(HitOnCollision)
 public:
  void OnCollisionEnter(const tl::Collision& collision) override;
};
