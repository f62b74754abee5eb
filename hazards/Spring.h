#pragma once
// Spring: a spring with a glove on its end. The first squad figure (layer 9) that walks
// into its trigger volume starts a countdown; when it runs out the screw stretches, the
// glove shoots out, and every figure still inside is torn out of the crowd, thrown by an
// explosion impulse and destroyed 2 s later. A spring acts once per level.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"

namespace tl {
class GameObject;
class Transform;
}  // namespace tl

class Spring : public tl::Component {
  TL_COMPONENT(Spring)
 public:
  static constexpr int kUnitLayer = 9;
  static constexpr int kThrownAnimation = 50;
  static constexpr float kUpwardsModifier = 2;
  static constexpr float kThrownLifetime = 2;

  tl::Ease ease = tl::Ease::Unset;
  // Figures inside the volume, in order of entry (a figure may be listed more than once).
  std::vector<tl::Ref<tl::GameObject>> units;
  bool _started = false;
  bool _finished = false;

  void Start() override;
  void OnTriggerEnter(tl::Collider& other) override;
  void OnTriggerExit(tl::Collider& other) override;

 private:
  void Refresh();
  void Animate();
  void Action();
  void Throw(tl::GameObject& unit, class UnitFormation* formation);

  tl::Ref<tl::Transform> _screw;
  tl::Ref<tl::Transform> _glove;
  float _power = 0;
  tl::Vector3 _forceOffset{0, 0, 0};
  float _forceRadius = 0;
  float _minScale = 0;
  float _maxScale = 0;
  float _minPosition = 0;
  float _maxPosition = 0;
  float _maxDuration = 0;
  float _timeToAction = 0;
};
