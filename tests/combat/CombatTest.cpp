/*
 * Checks that the melee queue lets only its front pair fight, one exchange per frame with each
 * side losing one hit point, until a figure of that pair is gone. Tests fill the queue through
 * AddCombatPair and then step frames, the first of which also gives new figures their hit points.
 * A figure that reaches 0 is destroyed at the end of that frame, so its pair leaves the queue one
 * frame later, and the next pair fights in that same step.
 */
#include "combat/Combat.h"

#include "FightFixture.h"

namespace fight_test {
namespace {

struct CombatTest : FightTest {
  Combat& queue = combat();

  void pair(UnitHp& ally, UnitHp& enemy) { queue.AddCombatPair(CombatPair(ally, enemy)); }
};

TEST_F(CombatTest, AnEmptyQueueChangesNothing) {
  UnitHp& ally = figure("ally", 3);
  frames(2);
  EXPECT_EQ(queue.countOfCombatPairs, 0);
  EXPECT_EQ(ally.currentHpCount, 3);
}

TEST_F(CombatTest, PairsFightOneAfterAnotherInQueueOrder) {
  UnitHp& allyA = figure("allyA", 2);
  UnitHp& enemyA = figure("enemyA", 3);
  UnitHp& allyB = figure("allyB", 2);
  UnitHp& enemyB = figure("enemyB", 2);
  // These refs read false once their figure is destroyed; the plain reference allyA must not be
  // used after the second frame.
  tl::Ref<UnitHp> a(allyA), b(enemyA);
  pair(allyA, enemyA);
  pair(allyB, enemyB);

  frames(1);
  EXPECT_EQ(queue.countOfCombatPairs, 2);
  EXPECT_EQ(allyA.currentHpCount, 1);
  EXPECT_EQ(enemyA.currentHpCount, 2);
  EXPECT_EQ(allyB.currentHpCount, 2);
  EXPECT_EQ(enemyB.currentHpCount, 2);

  frames(1);  // A's unit reaches 0 and is destroyed at the end of the frame
  EXPECT_FALSE(a);
  EXPECT_EQ(enemyA.currentHpCount, 1);
  EXPECT_EQ(allyB.currentHpCount, 2);

  frames(1);  // A is dropped and B takes its first turn
  // The counter still says 2 while one pair remains, because it holds the length from before the
  // drop.
  EXPECT_EQ(queue.countOfCombatPairs, 2);
  EXPECT_EQ(queue.combatPairs.size(), 1u);
  EXPECT_EQ(enemyA.currentHpCount, 1);
  EXPECT_EQ(allyB.currentHpCount, 1);
  EXPECT_EQ(enemyB.currentHpCount, 1);

  frames(1);  // both of B reach 0 together
  frames(1);
  EXPECT_TRUE(queue.combatPairs.empty());
  EXPECT_EQ(queue.countOfCombatPairs, 1);
  EXPECT_TRUE(b);
}

TEST_F(CombatTest, APairWhoseEnemyDiedElsewhereIsDroppedAndTheNextBattlesInTheSameFrame) {
  UnitHp& allyA = figure("allyA", 5);
  UnitHp& enemyA = figure("enemyA", 5);
  UnitHp& allyB = figure("allyB", 5);
  UnitHp& enemyB = figure("enemyB", 5);
  pair(allyA, enemyA);
  pair(allyB, enemyB);
  frames(1);
  tl::Destroy(enemyA.gameObject());  // a hazard takes A's enemy
  frames(1);  // still there until the end of this frame, so A fights once more
  EXPECT_EQ(allyA.currentHpCount, 3);
  EXPECT_EQ(allyB.currentHpCount, 5);

  frames(1);
  EXPECT_EQ(allyA.currentHpCount, 3);  // dropped without effect
  EXPECT_EQ(allyB.currentHpCount, 4);
  EXPECT_EQ(enemyB.currentHpCount, 4);
  EXPECT_EQ(queue.combatPairs.size(), 1u);
}

TEST_F(CombatTest, PairsWithAMissingFigureAreDroppedWithoutEffect) {
  UnitHp& ally = figure("ally", 4);
  UnitHp& enemy = figure("enemy", 4);
  queue.AddCombatPair(CombatPair(nullptr, enemy));
  queue.AddCombatPair(CombatPair(ally, nullptr));
  queue.AddCombatPair(CombatPair(ally, enemy));
  // Both incomplete pairs go in one step and the third still fights in it.
  frames(1);
  EXPECT_EQ(ally.currentHpCount, 3);
  EXPECT_EQ(enemy.currentHpCount, 3);
  EXPECT_EQ(queue.combatPairs.size(), 1u);
}

TEST_F(CombatTest, AUnitOfThreeAgainstATowerOfTenLeavesTheTowerWithSeven) {
  UnitHp& unit = figure("unit", 3, 9);
  UnitHp& tower = figure("tower", 10);
  tl::Ref<UnitHp> unitRef(unit);
  pair(unit, tower);
  frames(2);
  EXPECT_EQ(unit.currentHpCount, 1);
  frames(1);
  EXPECT_FALSE(unitRef);
  // Three exchanges take the unit through 2, 1, 0 and the tower through 9, 8, 7.
  EXPECT_EQ(tower.currentHpCount, 7);
  frames(3);
  EXPECT_EQ(tower.currentHpCount, 7);
  EXPECT_TRUE(queue.combatPairs.empty());
}

}  // namespace
}  // namespace fight_test
