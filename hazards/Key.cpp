#include "hazards/Key.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(Key) {
  d.summary("a key on the track: a unit on layer 9 touching it opens _gate; the key goes away");
  d.field("_gate", &Key::_gate).describe("the gate this key opens");
}

// A key without a gate is still picked up; it simply opens nothing.
void Key::OnTriggerEnter(tl::Collider& other) {
  if (other.gameObject().layer() != kCollectorLayer) return;
  if (Gate* gate = _gate.get()) gate->OpenGate();
  tl::Destroy(gameObject());
}
