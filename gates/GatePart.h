#pragma once
// GatePart: one half of a counter gate, a trigger volume with a bonus on its label. The
// first unit through a real half grants the bonus for the whole gate; a fake half grants
// nothing, shows itself as a red "X" once units come near, and, like a used half, takes
// hit points from the units that run into it until its budget is spent.
#include "gates/CounterType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"
#include "platform/ui/Material.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Text.h"

class GatePart : public tl::Component {
  TL_COMPONENT(GatePart)
 public:
  // Level data.
  int _count = 0;
  int _multipler = 0;
  CounterType _counterType = CounterType::Count;
  tl::Ref<tl::Text> _textPresenter;
  tl::Ref<tl::Renderer> _renderer;
  tl::LayerMask _unitLayer;
  bool _fake = false;
  int _overalReduceCount = 0;  // hit points the half takes once it is fake or used
  float _detectionRadius = 0;
  tl::Vector3 _detectionOffset{0, 0, 0};  // world axes
  tl::Ref<tl::Material> _fakeMaterial;

  // Run time.
  bool _collided = false;  // the half counts as used
  bool _changedToFake = false;
  int _currentReduceCount = 0;  // remaining budget; -1 once spent

  // Raised when a real half that is not yet used is touched: its number and its kind.
  tl::Event<GatePart, int, CounterType> OnCollided;

  void Used() { _collided = true; }

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(tl::Collider& other) override;

 private:
  void Sink();
};
