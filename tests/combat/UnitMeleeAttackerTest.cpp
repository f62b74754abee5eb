#include "combat/UnitMeleeAttacker.h"

#include <utility>
#include <vector>

#include "FightFixture.h"

namespace fight_test {
namespace {

constexpr std::uint32_t kEnemyLayers = (1u << 13) | (1u << 14);

struct UnitMeleeAttackerTest : FightTest {
  Combat& queue = combat();

  // A player's unit on layer 9 with `hp` hit points and an animated figure.
  UnitMeleeAttacker& attacker(const std::string& name, int hp, float bossAttackDelay = 1) {
    UnitHp& own = figure(name, hp, 9);
    auto& melee = own.gameObject().addComponent<UnitMeleeAttacker>();
    melee._enemyLayer = {kEnemyLayers};
    melee.unitHp = own;
    melee.unitAnimation = animated(own.gameObject());
    melee._bossAttackDelay = bossAttackDelay;
    return melee;
  }
  static int animatorIndex(const UnitMeleeAttacker& melee) {
    return melee.unitAnimation->_animator->GetInteger("animation");
  }
};

TEST_F(UnitMeleeAttackerTest, WhatAContactQueuesDependsOnTheOpponent) {
  struct Case {
    const char* name;
    UnitType::Type kind;
    int layer;
    bool queued;
  };
  const Case cases[] = {
      {"melee", UnitType::Type::Melee, 13, true},
      {"tower", UnitType::Type::Tower, 14, true},
      {"range", UnitType::Type::Range, 13, false},
      {"melee off the enemy layers", UnitType::Type::Melee, 12, false},
  };
  UnitMeleeAttacker& melee = attacker("unit", 5);
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitHp& other = opponent(c.name, 5, c.kind, c.layer);
    const std::size_t before = queue.combatPairs.size();
    melee.OnCollisionEnter(contactWith(other.gameObject()));
    ASSERT_EQ(queue.combatPairs.size(), before + (c.queued ? 1 : 0));
    if (c.queued) {
      EXPECT_EQ(queue.combatPairs.back().allyUnit, melee.unitHp);
      EXPECT_EQ(queue.combatPairs.back().enemyUnit, &other);
    }
  }
  // A figure without a kind or without hit points is a level-data error: no effect.
  UnitHp& untyped = figure("untyped", 5, 13);
  melee.OnCollisionEnter(contactWith(untyped.gameObject()));
  tl::GameObject& noHp = world.createObject("no hp");
  noHp.setLayer(13);
  noHp.addComponent<UnitType>();
  melee.OnCollisionEnter(contactWith(noHp));
  EXPECT_EQ(queue.combatPairs.size(), 2u);
  EXPECT_FALSE(melee.capturedBoss);
}

TEST_F(UnitMeleeAttackerTest, ACapturedBossMakesTheUnitIgnoreEveryOtherContact) {
  UnitMeleeAttacker& melee = attacker("unit", 4);
  UnitHp& boss = opponent("boss", 100, UnitType::Type::Boss);
  UnitHp& grunt = opponent("grunt", 5, UnitType::Type::Melee);
  UnitHp& secondBoss = opponent("second boss", 100, UnitType::Type::Boss);
  frames(1);
  melee.OnCollisionEnter(contactWith(boss.gameObject()));
  EXPECT_EQ(melee.capturedBoss, &boss);
  EXPECT_EQ(lines("> ATTACK BOSS"), 1);
  EXPECT_EQ(lines("AttackBoss"), 1);
  melee.OnCollisionEnter(contactWith(grunt.gameObject()));
  melee.OnCollisionEnter(contactWith(secondBoss.gameObject()));
  EXPECT_TRUE(queue.combatPairs.empty());
  EXPECT_EQ(melee.capturedBoss, &boss);
  EXPECT_EQ(lines("> ATTACK BOSS"), 1);
}

TEST_F(UnitMeleeAttackerTest, UnitsSwingAtTheBossWithTheirOwnHitPointsEveryDelay) {
  UnitMeleeAttacker& strong = attacker("strong", 4, 1.0f);
  UnitMeleeAttacker& weak = attacker("weak", 2, 1.0f);
  UnitHp& boss = opponent("boss", 100, UnitType::Type::Boss);
  frames(5);
  const double contact = world.time();
  strong.OnCollisionEnter(contactWith(boss.gameObject()));
  EXPECT_EQ(animatorIndex(strong), 10);
  runUntil(contact + 0.5);
  weak.OnCollisionEnter(contactWith(boss.gameObject()));

  // (seconds after the first contact, hit points taken) for every frame the boss lost some.
  std::vector<std::pair<double, int>> hits;
  int last = boss.currentHpCount;
  while (world.time() < contact + 3.5) {
    const double at = world.time() - contact;
    frames(1);
    if (boss.currentHpCount != last) hits.emplace_back(at, last - boss.currentHpCount);
    last = boss.currentHpCount;
  }
  const std::vector<std::pair<double, int>> expected{
      {1.0, 4}, {1.5, 2}, {2.0, 4}, {2.5, 2}, {3.0, 4}};
  ASSERT_EQ(hits.size(), expected.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_NEAR(hits[i].first, expected[i].first, 1e-6) << i;
    EXPECT_EQ(hits[i].second, expected[i].second) << i;
  }
  // Hitting costs the units nothing; between swings the animator receives 0 and then 10.
  EXPECT_EQ(strong.unitHp->currentHpCount, 4);
  EXPECT_EQ(weak.unitHp->currentHpCount, 2);
  EXPECT_EQ(animatorIndex(strong), 10);
}

TEST_F(UnitMeleeAttackerTest, TheSwingsEndWithTheBossAndTheUnitIsFreeAgain) {
  UnitMeleeAttacker& melee = attacker("unit", 4, 0.5f);
  UnitHp& boss = opponent("boss", 6, UnitType::Type::Boss);
  frames(1);
  melee.OnCollisionEnter(contactWith(boss.gameObject()));
  frames(100);  // two swings bring the boss from 6 to -2; the third finds it gone
  EXPECT_FALSE(melee.capturedBoss);
  EXPECT_EQ(animatorIndex(melee), 0);
  const int swings = lines("AttackBoss");
  frames(60);
  EXPECT_EQ(lines("AttackBoss"), swings);

  UnitHp& next = opponent("next boss", 50, UnitType::Type::Boss);
  frames(1);
  melee.OnCollisionEnter(contactWith(next.gameObject()));
  EXPECT_EQ(melee.capturedBoss, &next);
  EXPECT_EQ(lines("> ATTACK BOSS"), 2);
}

TEST_F(UnitMeleeAttackerTest, AUnitStruckDownInTheFrameOfItsSwingDoesNotHealTheBoss) {
  UnitMeleeAttacker& melee = attacker("unit", 2, 1.0f);
  UnitHp& boss = opponent("boss", 100, UnitType::Type::Boss);
  frames(1);
  melee.OnCollisionEnter(contactWith(boss.gameObject()));
  tl::Ref<UnitHp> unit(melee.unitHp);
  runUntil(world.time() + 1.0);  // the coming frame is the one of the first swing
  // Struck down just before that frame: the unit is left at -1 and is only removed at
  // the end of the frame, after its swing.
  melee.unitHp->ReduceHp(3);
  frames(1);
  EXPECT_FALSE(unit);
  EXPECT_EQ(boss.currentHpCount, 100);
}

}  // namespace
}  // namespace fight_test
