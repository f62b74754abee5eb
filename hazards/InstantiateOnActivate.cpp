/*
 * Funnels trigger entries and collisions into Touched, so both kinds of contact share one layer
 * test and one latch. Touched creates the template first and raises OnActivated last.
 */
#include "hazards/InstantiateOnActivate.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(InstantiateOnActivate) {
  d.summary("creates its template once, on the first contact of a player's unit (layer 9)");
  d.field("isParent", &InstantiateOnActivate::isParent)
      .describe("the created object becomes a child of the spawner");
  d.field("_template", &InstantiateOnActivate::_template)
      .describe("the object created on the first contact of a player's unit");
  d.field("_offset", &InstantiateOnActivate::_offset)
      .describe("where it is created, from the spawner's position", "m");
  d.runtime("_activated", &InstantiateOnActivate::_activated).describe("the spawner has fired");
}

void InstantiateOnActivate::OnTriggerEnter(tl::Collider& other) {
  Touched(other.gameObject());
}

void InstantiateOnActivate::OnCollisionEnter(const tl::Collision& collision) {
  // A collision can arrive without a game object; it is dropped, since there is no layer to test.
  if (collision.gameObject) Touched(*collision.gameObject);
}

void InstantiateOnActivate::Touched(const tl::GameObject& other) {
  if (_activated || other.layer() != kUnitLayer) return;
  // Set before anything is created, so a further contact caused by the new object or by a listener
  // cannot fire the spawner again.
  _activated = true;
  // Without a template the spawner still fires: an explosion may listen to it alone.
  if (const tl::GameObject* original = _template.get())
    tl::Instantiate(*original, transform().position() + _offset, tl::rot::identity,
                    isParent ? &transform() : nullptr);
  OnActivated.raise();
}
