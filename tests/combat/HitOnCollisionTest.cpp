/*
 * Checks that a contact costs a figure one hit point if its layer is in the hitter's mask, and
 * that an object without hit points is ignored.
 */
#include "combat/HitOnCollision.h"

#include "FightFixture.h"

namespace fight_test {
namespace {

TEST_F(FightTest, HitOnCollisionTakesOnePointFromFiguresOnItsLayersOnly) {
  auto& hitter = world.createObject("blade").addComponent<HitOnCollision>();
  hitter.SetLayer({1u << 9});
  UnitHp& unit = figure("unit", 3, 9);
  UnitHp& other = figure("other", 3, 10);
  tl::GameObject& noHp = world.createObject("no hp");
  noHp.setLayer(9);
  frames(1);
  hitter.OnCollisionEnter(contactWith(unit.gameObject()));
  // Repeated contacts add up: 3 - 1 - 1 = 1.
  hitter.OnCollisionEnter(contactWith(unit.gameObject()));
  hitter.OnCollisionEnter(contactWith(other.gameObject()));
  hitter.OnCollisionEnter(contactWith(noHp));
  EXPECT_EQ(unit.currentHpCount, 1);
  EXPECT_EQ(other.currentHpCount, 3);
  EXPECT_EQ(hitter.Layer().value, 1u << 9);
}

}  // namespace
}  // namespace fight_test
