#include "combat/UnitHp.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Saturating.h"

TL_DESCRIBE(UnitHp) {
  d.summary("hit points of a figure; destroys its object when they run out");
  d.field("hpCount", &UnitHp::hpCount).describe("full hit points").example("1");
  d.field("hpBar", &UnitHp::hpBar)
      .describe("optional bar; its x scale shows the remaining fraction");
  d.runtime("currentHpCount", &UnitHp::currentHpCount)
      .describe("current hit points, set to hpCount before the first frame");
  d.operation("ReduceHp", static_cast<void (UnitHp::*)()>(&UnitHp::ReduceHp));
  d.operation("ReduceHp", static_cast<void (UnitHp::*)(int)>(&UnitHp::ReduceHp));
}

void UnitHp::Start() {
  currentHpCount = hpCount;
}

void UnitHp::ReduceHp(int count) {
  // Saturating rather than wrapping: whether the figure lives follows the sign of the true
  // result, so a huge heal never destroys it and a huge hit never revives it.
  currentHpCount = tl::saturating::sub(currentHpCount, count);
  if (tl::Transform* bar = hpBar.get()) {
    // The bar keeps its authored scale until the first reduction.
    bar->setLocalScale({static_cast<float>(currentHpCount) / static_cast<float>(hpCount), 1, 1});
  }
  // Destruction waits for the end of the frame; destroying again is harmless.
  if (currentHpCount <= 0) tl::Destroy(gameObject());
}
