// The crowd finds enemy formations and towers, stands while it fights them and runs on one
// frame after they report that they are gone.
#include "combat/EnemySpawner.h"
#include "gates/CounterTower.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowd_test {
namespace {

struct CrowdEngagement : CrowdTest {
  UnitFormation* crowd = nullptr;

  // A running crowd of 4 units (radius 2 from the second step on) at the origin.
  void runningCrowd() {
    crowd = &formation([](UnitFormation& f) {
      f.moveForwardSpeed = 2;
      f.moveForwardSpeedInFight = 1.5f;
      f.unitSpeed = 10;
      f.unitSpeedInFight = 1;
      f._enemyFormationLayer = {1u << kEnemyLayer};
    });
    addUnits(*crowd, unitTemplate(0, 5), 4);
  }

  CounterTower& tower(tl::Vector3 at, int hp) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& object = world.createObject("Tower");
    object.transform().setPosition(at);
    auto& unitHp = object.addComponent<UnitHp>();
    unitHp.hpCount = hp;
    auto& counter = object.addComponent<CounterTower>();
    counter._unitHp = &unitHp;
    // The collider that detection finds sits on a child of the tower.
    tl::GameObject& body = world.createObject("Body", &object.transform());
    body.setLayer(kEnemyLayer);
    body.addComponent<tl::BoxCollider>();
    return counter;
  }
};

TEST_F(CrowdEngagement, DetectionUsesThePreviousStepsRadius) {
  runningCrowd();
  // Nearest face 1.5 away: outside radius 0 (first step), inside radius 2 (second step).
  enemyBox({0, 0, 2});
  frames(1);
  EXPECT_FALSE(crowd->_target);
  EXPECT_TRUE(manager->CAN_INTERACT);
  frames(1);
  ASSERT_TRUE(crowd->_target);
  EXPECT_FALSE(manager->CAN_INTERACT);
  EXPECT_EQ(crowd->currentForwardSpeed, 1.5f);
  EXPECT_TRUE(log.contains("<color=#f00>> FIND ENEMY FORMATION</color>"));
}

TEST_F(CrowdEngagement, AnEnemyOutsideTheRadiusIsFoundOnceTheSphereReachesIt) {
  runningCrowd();
  enemyBox({0, 0, 6});  // nearest face 5.5 ahead, the crowd closes in at 2 per second
  frames(2);
  EXPECT_FALSE(crowd->_target);
  int steps = 2;
  while (!crowd->_target && steps < 300) {
    frames(1);
    ++steps;
  }
  ASSERT_TRUE(crowd->_target);
  // Found in the first step in which the formation is within 2 of the face at z = 5.5.
  EXPECT_NEAR(crowd->transform().position().z, 3.5f, 0.05f);
  // It stands while engaged.
  const tl::Vector3 at = crowd->transform().position();
  frames(20);
  EXPECT_EQ(crowd->transform().position(), at);
}

TEST_F(CrowdEngagement, ATowerGetsTheCallbackAndItsDestructionResumesTheRunOneFrameLater) {
  runningCrowd();
  CounterTower& counter = tower({0, 0, 1.5f}, 3);
  frames(2);
  ASSERT_TRUE(crowd->_target);
  EXPECT_TRUE(log.contains("<color=#f00>> counterTower.onDestroy.AddListener</color>"));
  EXPECT_EQ(counter.onDestroy.listenerCount(), 1u);

  counter._unitHp->ReduceHp(3);
  frames(1);  // the tower is destroyed at the end of this frame and calls back
  EXPECT_TRUE(log.contains("<color=#f00>> OnDestroyEnemyFormationCallback</color>"));
  EXPECT_FALSE(manager->CAN_INTERACT);
  const float z = crowd->transform().position().z;
  frames(1);  // one frame later: the run resumes
  EXPECT_TRUE(manager->CAN_INTERACT);
  EXPECT_FALSE(crowd->_target);
  EXPECT_EQ(crowd->currentForwardSpeed, 2);
  EXPECT_EQ(crowd->transform().position().z, z);
  frames(1);
  EXPECT_NEAR(crowd->transform().position().z, z + 2 * 0.02f, 1e-5f);
}

TEST_F(CrowdEngagement, AWipedOutEnemyFormationResumesTheRunOneFrameAfterItsCallback) {
  runningCrowd();
  tl::GameObject& enemyObject = world.createObject("EnemyFormation");
  enemyObject.setLayer(kEnemyLayer);
  enemyObject.transform().setPosition({0, 0, 1.5f});
  enemyObject.addComponent<tl::BoxCollider>();
  auto& spawner = enemyObject.addComponent<EnemySpawner>();
  tl::GameObject& enemyUnit = world.createObject("EnemyUnit");
  enemyUnit.setLayer(13);
  enemyUnit.transform().setPosition({0, 0, 4});
  enemyUnit.addComponent<tl::Rigidbody>().setUseGravity(false);
  spawner.units = {enemyUnit.getComponent<tl::Rigidbody>()};
  frames(2);
  ASSERT_TRUE(crowd->_target);
  EXPECT_TRUE(spawner._target == &crowd->transform());

  tl::Destroy(enemyUnit);
  const std::string callback = "<color=#f00>> OnDestroyEnemyFormationCallback</color>";
  int steps = 0;
  while (!log.contains(callback) && steps < 10) {
    frames(1);
    ++steps;
  }
  ASSERT_TRUE(log.contains(callback));
  EXPECT_FALSE(manager->CAN_INTERACT);
  frames(1);
  EXPECT_TRUE(manager->CAN_INTERACT);
  EXPECT_FALSE(crowd->_target);
  EXPECT_EQ(crowd->currentForwardSpeed, 2);
}

TEST_F(CrowdEngagement, NoEngagementStartsAfterTheLevelHasEnded) {
  runningCrowd();
  enemyBox({0, 0, 1.5f});
  frames(1);
  manager->Win();
  frames(3);
  EXPECT_FALSE(crowd->_target);
  EXPECT_FALSE(log.contains("<color=#f00>> FIND ENEMY FORMATION</color>"));
}

TEST_F(CrowdEngagement, ATargetWithoutAnEnemyBehindItKeepsTheCrowdStanding) {
  runningCrowd();
  enemyBox({0, 0, 1.5f});
  frames(2);
  ASSERT_TRUE(crowd->_target);
  const tl::Vector3 at = crowd->transform().position();
  frames(50);
  EXPECT_FALSE(manager->CAN_INTERACT);
  EXPECT_EQ(crowd->transform().position(), at);
}

TEST_F(CrowdEngagement, ADestroyedTargetCountsAsAbsentButTheCrowdStandsUntilTheCallback) {
  runningCrowd();
  tl::BoxCollider& box = enemyBox({0, 0, 1.5f});
  frames(2);
  ASSERT_TRUE(crowd->_target);
  tl::Destroy(box.gameObject());
  frames(10);  // the pull towards the target is over; the units drift back
  auto spread = [&] {
    float sum = 0;
    for (auto& unit : crowd->units)
      sum += tl::vec::distance(unit->transform().position(), crowd->transform().position());
    return sum;
  };
  const float before = spread();
  frames(60);
  EXPECT_LT(spread(), before);
  for (auto& unit : crowd->units) EXPECT_NEAR(std::abs(unit->transform().rotation().w), 1, 1e-5f);
  EXPECT_FALSE(manager->CAN_INTERACT);
}

TEST_F(CrowdEngagement, AFightEndingAfterTheLevelEndedDoesNotSetTheCrowdRunning) {
  runningCrowd();
  CounterTower& counter = tower({0, 0, 1.5f}, 1);
  frames(2);
  ASSERT_TRUE(crowd->_target);
  manager->Win();
  counter._unitHp->ReduceHp();
  frames(3);
  EXPECT_FALSE(crowd->_target);
  EXPECT_FALSE(manager->CAN_INTERACT);
}

}  // namespace
}  // namespace crowd_test
