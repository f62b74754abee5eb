/*
 * Filters every collision by the layer mask inherited from WithLayer and passes what is left to
 * UnitHp, which does the subtraction and the destroying. An object on a matching layer without a
 * UnitHp is ignored.
 */
#include "combat/HitOnCollision.h"

#include "combat/UnitHp.h"
#include "core/Tools.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"

TL_DESCRIBE(HitOnCollision) {
  d.summary("takes one hit point from whatever on its layers collides with it");
  d.field("_layer", &HitOnCollision::_layer)
      .describe("layers of the figures that lose a hit point on touching it");
}

void HitOnCollision::OnCollisionEnter(const tl::Collision& collision) {
  tl::GameObject* other = collision.gameObject;
  if (!other || !Tools::HasLayer(_layer, other->layer())) return;
  if (auto* hp = other->getComponent<UnitHp>()) hp->ReduceHp();
}
