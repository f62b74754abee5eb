#pragma once
// InstantiateOnActivate: a one-shot spawner. The first player's unit (layer 9) that enters
// its trigger volume or collides with it makes it create its template beside itself and
// raise OnActivated; whichever contact comes first, the spawner fires once.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"

class InstantiateOnActivate : public tl::Component {
  TL_COMPONENT(InstantiateOnActivate)
 public:
  static constexpr int kUnitLayer = 9;

  tl::Event<InstantiateOnActivate> OnActivated;

  // Level data.
  bool isParent = false;  // true: the created object is made a child of the spawner
  tl::Template _template;
  tl::Vector3 _offset{0, 0, 0};  // world-space offset from the spawner's position

  bool _activated = false;  // set on the first qualifying contact, never cleared

  void OnTriggerEnter(tl::Collider& other) override;
  void OnCollisionEnter(const tl::Collision& collision) override;

 private:
  void Touched(const tl::GameObject& other);
};
