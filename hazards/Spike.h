#pragma once
// Spike: a spike part that rises out of the ground and takes one hit point from each unit
// it catches. Manual mode waits for a unit to step into its trigger volume, then rises
// and hurts everything inside its damage box once; automatic mode rises on a fixed
// period and hurts whatever enters its trigger volume while it is up.
//
// Manual cycle, from the detecting entry: _activateDelay → rise for _activateSpeed →
// Activate (the damage box) → _deactivateDelay → sink for _deactivateSpeed → Reload.
// Automatic period: Activate (rise starts, entries hurt) → Hide after _deactivateDelay →
// Reload after _deactivateDelay + _deactivateSpeed → harmless until the next period; a
// period is the four delays and durations together plus a fixed 0.4 s.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Gizmos.h"

class Spike : public tl::Component, public tl::DrawsGizmos {
  TL_COMPONENT(Spike)
 public:
  // A wire box of the damage box's size at the spike.
  void OnDrawGizmos() override;
  // The fixed pause of every automatic period, on top of the durations below.
  static constexpr float kAutoPause = 0.4f;

  // Level data.
  tl::Ref<tl::Transform> _spikeTransform;
  tl::Vector3 _size{0, 0, 0};   // half-extents of the manual mode's damage box
  tl::LayerMask _layer;         // what sets the trap off and what it hurts
  float _animationOffsetY = 0;  // the local height the spike rises to (absolute)
  float _activateDelay = 0;
  float _activateSpeed = 0;  // seconds, despite the name
  tl::Ease _easeA = tl::Ease::Unset;
  float _deactivateDelay = 0;
  float _deactivateSpeed = 0;  // seconds, despite the name
  tl::Ease _easeD = tl::Ease::Unset;
  bool _autoUse = false;

  // Run-time state.
  bool _activated = false;           // manual: a cycle is under way
  bool _activatedInAutoUse = false;  // automatic: entries hurt
  float _startY = 0;                 // the spike's rest height

  // The damage step; level data may call it too.
  void Activate();

  void Start() override;
  void OnTriggerEnter(tl::Collider& other) override;

 private:
  void Show();
  void Hide();
  void Reload();
  bool OnLayer(const tl::GameObject& object) const;
};
