#pragma once
// CounterTower: an obstacle worn down in melee. Its label follows its hit points; when its
// object is destroyed it raises onDestroy once, leaves a broken copy in its place and blows
// the pieces apart.
#include <functional>

#include "combat/EngageableTarget.h"
#include "combat/UnitHp.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Object.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"
#include "platform/ui/Gizmos.h"
#include "platform/ui/Text.h"

class CounterTower : public tl::Component, public tl::DrawsGizmos, public EngageableTarget {
  TL_COMPONENT(CounterTower)
 public:
  // A wire sphere of the destruction radius around the explosion centre.
  void OnDrawGizmos() override;
  // Raised once when the tower is destroyed; its listeners are removed right after. The
  // crowd adds its end-of-fight handler here at run time.
  tl::EventList<> onDestroy;

  // Level data.
  tl::Ref<UnitHp> _unitHp;
  tl::Ref<tl::Text> _countPresenter;
  tl::Template _destroyedTemplate;  // each direct child carries a physics body
  float _destroyPower = 0;
  float _destroyRadius = 0;
  tl::Vector3 _destroyOffset{0, 0, 0};

  // The crowd engages the tower through any collider on it or below it; `onDefeated` is
  // added to onDestroy.
  bool engagedThroughChildren() const override { return true; }
  void Engage(tl::Ref<tl::Transform> attacker, std::function<void()> onDefeated) override;

  void FixedUpdate() override;
  void OnDestroy() override;
};
