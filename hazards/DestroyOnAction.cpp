/*
 * Filters collisions by the other object's layer and destroys one of the two objects. It keeps no
 * state, so each matching collision acts anew.
 */
#include "hazards/DestroyOnAction.h"

#include "core/Tools.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

TL_DESCRIBE(DestroyOnAction) {
  d.summary("a collision from its layers destroys this object or the other one");
  d.field("layerMask", &DestroyOnAction::layerMask)
      .describe("layers whose collision destroys")
      .example("[9]");
  d.field("_destroyThis", &DestroyOnAction::_destroyThis)
      .describe("destroy this object rather than what collided");
}

void DestroyOnAction::OnCollisionEnter(const tl::Collision& collision) {
  tl::GameObject* other = collision.gameObject;
  // The mask is tested against the other object's layer even when this object is the one to be
  // destroyed.
  if (!other || !Tools::HasLayer(layerMask, other->layer())) return;
  tl::Destroy(_destroyThis ? gameObject() : *other);
}
