/*
 * Drives the trap as a chain of calls delayed by name. In manual mode an entry schedules Show and
 * then Activate, which deals the damage itself; in automatic mode Start repeats Activate, which
 * calls Show and leaves the damage to later entries. Both modes end alike, with Activate
 * scheduling Hide and Reload. Reload clears the flags that tell OnTriggerEnter whether to start a
 * cycle or to hurt.
 */
#include "hazards/Spike.h"

#include <vector>

#include "combat/UnitHp.h"
#include "core/Tools.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(Spike) {
  d.summary("a spike that rises on entry (manual) or on a period (automatic) and hurts units");
  d.field("_spikeTransform", &Spike::_spikeTransform).describe("the part that rises and sinks");
  d.field("_size", &Spike::_size)
      .describe("half-extents of the damage box of the manual mode", "m")
      .example("[0.8, 0.5, 0.8]");
  d.field("_layer", &Spike::_layer)
      .describe("layers that set the trap off and that it hurts")
      .example("[9]");
  d.field("_animationOffsetY", &Spike::_animationOffsetY)
      .describe("local height the part rises to", "m")
      .example("0.05");
  d.field("_activateDelay", &Spike::_activateDelay)
      .describe("manual: from detection to the rise; also part of the automatic period", "s")
      .example("0.3");
  d.field("_activateSpeed", &Spike::_activateSpeed)
      .describe("duration of the rise", "s")
      .example("0.15");
  d.field("_easeA", &Spike::_easeA).describe("curve of the rise");
  d.field("_deactivateDelay", &Spike::_deactivateDelay)
      .describe("from activation to the descent", "s")
      .example("0.6");
  d.field("_deactivateSpeed", &Spike::_deactivateSpeed)
      .describe("duration of the descent", "s")
      .example("0.3");
  d.field("_easeD", &Spike::_easeD).describe("curve of the descent");
  d.field("_autoUse", &Spike::_autoUse).describe("cycle on its own rather than wait for a unit");
  d.runtime("_activated", &Spike::_activated).describe("a manual cycle is under way");
  d.runtime("_activatedInAutoUse", &Spike::_activatedInAutoUse)
      .describe("the automatic trap hurts what enters");
  d.runtime("_startY", &Spike::_startY).describe("rest height of the part", "m");
  d.operation("Activate", &Spike::Activate);
  // Invoke finds methods by these names; a name not listed here logs an error and the call is
  // dropped. Activate is also an operation, so event lists can call it.
  d.invokable("Activate", &Spike::Activate);
  d.invokable("Show", &Spike::Show);
  d.invokable("Hide", &Spike::Hide);
  d.invokable("Reload", &Spike::Reload);
}

namespace {

// Takes a point from the object's hit points. Every collider on a spike's layers should
// belong to a figure with hit points; one that does not (scenery put on a unit layer by
// mistake) is passed over.
void Hurt(tl::GameObject& object) {
  if (UnitHp* hp = object.getComponent<UnitHp>()) hp->ReduceHp();
}

}  // namespace

void Spike::Start() {
  // Read before any tween is started, because Hide sinks the part back to this height.
  if (const tl::Transform* spike = _spikeTransform.get()) _startY = spike->localPosition().y;
  if (_autoUse) {
    // With the example values the period is 0.3 + 0.15 + 0.4 + 0.6 + 0.3 = 1.75 s. Reload is due
    // 0.6 + 0.3 = 0.9 s after Activate, which leaves 0.85 s of rest before the next rise.
    const float period =
        _activateDelay + _activateSpeed + kAutoPause + _deactivateDelay + _deactivateSpeed;
    InvokeRepeating("Activate", 0, period);
  }
}

bool Spike::OnLayer(const tl::GameObject& object) const {
  return Tools::HasLayer(_layer, object.layer());
}

void Spike::OnTriggerEnter(tl::Collider& other) {
  tl::GameObject& entering = other.gameObject();
  // The flag keeps further entries from starting a second cycle until Reload. With the example
  // values the rise starts 0.3 s after the entry and the damage falls at 0.45 s, when the part is
  // fully up.
  if (!_autoUse && !_activated && OnLayer(entering)) {
    _activated = true;
    Invoke("Show", _activateDelay);
    Invoke("Activate", _activateDelay + _activateSpeed);
  }
  if (_activatedInAutoUse && OnLayer(entering)) Hurt(entering);
}

void Spike::Activate() {
  // The manual damage box is centred on the spike and keeps to the world's axes, however the spike
  // is turned. Half-extents of 0.8, 0.5 and 0.8 cover 1.6 by 1 by 1.6 m.
  if (_autoUse) {
    Show();
    _activatedInAutoUse = true;
  } else {
    // One point per collider found: a figure with two colliders in the box loses two.
    const std::vector<tl::Collider*> caught =
        tl::Physics::OverlapBox(transform().position(), _size, tl::rot::identity, _layer);
    for (tl::Collider* collider : caught) Hurt(collider->gameObject());
  }
  // Both delays count from this call, so Reload comes due as the descent ends.
  Invoke("Hide", _deactivateDelay);
  Invoke("Reload", _deactivateDelay + _deactivateSpeed);
}

void Spike::Show() {
  if (tl::Transform* spike = _spikeTransform.get())
    tl::Tweens::localMoveY(*spike, _animationOffsetY, _activateSpeed).setEase(_easeA);
}

void Spike::Hide() {
  if (tl::Transform* spike = _spikeTransform.get())
    tl::Tweens::localMoveY(*spike, _startY, _deactivateSpeed).setEase(_easeD);
}

void Spike::Reload() {
  _activated = false;
  _activatedInAutoUse = false;
}

void Spike::OnDrawGizmos() {
  tl::Gizmos::DrawWireCube(transform().position(), _size);
}
