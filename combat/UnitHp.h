#pragma once
// UnitHp: the hit points of every figure that can be hurt. All damage ends in ReduceHp; the
// figure's object is destroyed once the count reaches zero or less.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class UnitHp : public tl::Component {
  TL_COMPONENT(UnitHp)
 public:
  // Level data.
  int hpCount = 0;
  tl::Ref<tl::Transform> hpBar;  // optional; its local x scale shows the remaining fraction

  // 0 until the first frame, then hpCount.
  int currentHpCount = 0;

  int CurrentHp() const { return currentHpCount; }
  void ReduceHp() { ReduceHp(1); }
  // No clamping to hpCount: a negative count heals past it. The count stops at the ends of
  // the 32-bit range instead of overflowing.
  void ReduceHp(int count);

  void Start() override;
};
