#include "combat/EnemySpawner.h"

#include <cmath>
#include <vector>

#include "FightFixture.h"
#include "platform/core/Describe.h"
#include "platform/ui/Text.h"

namespace fight_test {
namespace {

// Notes the formation's unit count in every frame step, between spawns.
class SpawnProbe : public tl::Component {
  TL_COMPONENT(SpawnProbe)
 public:
  tl::Ref<EnemySpawner> spawner;
  std::vector<std::size_t> seen;
  void Update() override { seen.push_back(spawner->units.size()); }
};
TL_DESCRIBE(SpawnProbe) {}

struct EnemySpawnerTest : FightTest {
  tl::GameObject& enemy = makeEnemyTemplate();
  tl::GameObject& crowd = world.createObject("crowd");

  tl::GameObject& makeEnemyTemplate() {
    tl::GameObject& t = world.createTemplate("enemy");
    t.setLayer(13);
    auto& body = t.addComponent<tl::Rigidbody>();
    body.useGravity_ = false;
    auto& animator = t.addComponent<tl::Animator>();
    auto& animation = t.addComponent<UnitAnimation>();
    animation._animator = &animator;
    t.addComponent<UnitHp>().hpCount = 1;
    return t;
  }

  EnemySpawner& formation(int count, tl::Vector3 position = {0, 0, 10}) {
    tl::GameObject& o = world.createObject("formation");
    o.transform().setPosition(position);
    o.addComponent<tl::BoxCollider>();
    auto& spawner = o.addComponent<EnemySpawner>();
    spawner._enemyMeleeTemplate.object = enemy;
    spawner.count = count;
    spawner.unitSpeed = 50;
    spawner.unitSpeedInFight = 100;
    auto& label = world.createObject("label").addComponent<tl::Text>();
    label.setText("authored");
    spawner._unitCountPresenter = label;
    return spawner;
  }
  static int animationOf(const tl::Ref<tl::Rigidbody>& unit) {
    return unit->gameObject().getComponent<UnitAnimation>()->currentIndex;
  }
  static void expectNear(tl::Vector3 actual, tl::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
  }
};

TEST_F(EnemySpawnerTest, SpawnsOneUnitAtOnceAndOneMoreAtTheEndOfEveryFrame) {
  EnemySpawner& spawner = formation(5, {2, 3, 10});
  spawner.unitSpeed = 0;  // keep them where they were spawned
  auto& probe = world.createObject("probe").addComponent<SpawnProbe>();
  probe.spawner = spawner;
  EXPECT_TRUE(spawner.units.empty());
  frames(6);
  EXPECT_EQ(probe.seen, (std::vector<std::size_t>{1, 2, 3, 4, 5, 5}));
  for (const tl::Ref<tl::Rigidbody>& unit : spawner.units) {
    ASSERT_TRUE(unit);
    const tl::Transform& t = unit->transform();
    EXPECT_EQ(t.parent(), &spawner.transform());
    // Around the formation's centre on the ground, whatever the formation's height.
    EXPECT_LE(std::abs(t.position().x - 2), 0.1f + 1e-4f);
    EXPECT_LE(std::abs(t.position().z - 10), 0.1f + 1e-4f);
    EXPECT_NEAR(t.position().y, 0, 1e-4);
    EXPECT_NEAR(tl::rot::angle(t.rotation(), tl::rot::angleAxis(180, tl::vec::up)), 0, 0.01);
  }
}

TEST_F(EnemySpawnerTest, AnIdleFormationDrawsItsUnitsToItsCentreFacingBack) {
  EnemySpawner& spawner = formation(3);
  frames(4);
  EXPECT_EQ(spawner._unitCountPresenter->text(), "3");
  spawner.MoveToTarget();
  for (const tl::Ref<tl::Rigidbody>& unit : spawner.units) {
    const tl::Vector3 toCentre =
        tl::vec::normalized(spawner.transform().position() - unit->transform().position());
    // Proportional to the step length: a factor of 50 at 0.02 s is one unit per second.
    expectNear(unit->velocity(), tl::Vector3{toCentre.x, 0, toCentre.z} * (0.02f * 50));
    EXPECT_NEAR(tl::rot::angle(unit->transform().rotation(), tl::rot::angleAxis(180, tl::vec::up)),
                0, 0.01);
  }
}

TEST_F(EnemySpawnerTest, AnEngagedFormationRunsAtItsTargetUntilTheTargetIsGone) {
  EnemySpawner& spawner = formation(4, {0, 0, 10});
  frames(2);  // three units so far
  int calls = 0;
  spawner.SetTarget(crowd.transform(), [&] { ++calls; });
  for (const tl::Ref<tl::Rigidbody>& unit : spawner.units) EXPECT_EQ(animationOf(unit), 2);
  frames(3);
  ASSERT_EQ(spawner.units.size(), 4u);
  // SetTarget reaches only the units there at that moment.
  EXPECT_EQ(animationOf(spawner.units.back()), 0);
  for (const tl::Ref<tl::Rigidbody>& unit : spawner.units) {
    const tl::Vector3 v = unit->velocity();
    EXPECT_NEAR(v.y, 0, 1e-4);
    EXPECT_NEAR(tl::vec::magnitude(v), 0.02f * 100, 1e-3);
    EXPECT_LT(v.z, 0);  // towards the crowd at z = 0
    // Turning from facing back towards the crowd, which also lies behind.
    EXPECT_LT(tl::rot::rotate(unit->transform().rotation(), tl::vec::forward).z, -0.9f);
  }
  EXPECT_EQ(calls, 0);

  tl::Destroy(crowd);
  frames(3);
  for (const tl::Ref<tl::Rigidbody>& unit : spawner.units) {
    EXPECT_NEAR(tl::vec::magnitude(unit->velocity()), 0.02f * 50, 1e-3);
    EXPECT_NEAR(tl::rot::angle(unit->transform().rotation(), tl::rot::angleAxis(180, tl::vec::up)),
                0, 0.01);
  }
}

TEST_F(EnemySpawnerTest, AWipedOutFormationReportsOnceAndRemovesItself) {
  EnemySpawner& spawner = formation(3);
  tl::Ref<tl::GameObject> removed(spawner.gameObject());
  tl::Ref<tl::BoxCollider> box(spawner.getComponent<tl::BoxCollider>());
  frames(4);
  int calls = 0;
  spawner.SetTarget(crowd.transform(), [&] { ++calls; });
  for (const tl::Ref<tl::Rigidbody>& unit : spawner.units) tl::Destroy(unit->gameObject());
  frames(1);  // frame F: the units go at its end
  EXPECT_EQ(spawner._unitCountPresenter->text(), "3");
  // A long frame: the one step at its start forgets the units; the next frame catches up
  // with several steps before the formation is freed at its end.
  world.runFrame(0.07);
  EXPECT_EQ(spawner._unitCountPresenter->text(), "0");
  EXPECT_TRUE(spawner.units.empty());
  EXPECT_EQ(lines("> ENEMY FROMATION DESTROYED"), 0);
  frames(1);
  EXPECT_EQ(lines("> ENEMY FROMATION DESTROYED"), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(removed);
  EXPECT_FALSE(box);
  frames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(EnemySpawnerTest, AFormationWithNothingToSpawnIsRemovedAtItsFirstStep) {
  EnemySpawner& spawner = formation(0);
  tl::Ref<tl::GameObject> removed(spawner.gameObject());
  frames(1);
  EXPECT_EQ(lines("> ENEMY FROMATION DESTROYED"), 1);
  EXPECT_FALSE(removed);
}

TEST_F(EnemySpawnerTest, UnitsDestroyedElsewhereAreForgottenAtTheNextStep) {
  EnemySpawner& spawner = formation(3);
  frames(4);
  tl::Destroy(spawner.units[1]->gameObject());
  frames(1);
  EXPECT_EQ(spawner.units.size(), 3u);  // the step ran before the end-of-frame destruction
  frames(1);
  EXPECT_EQ(spawner.units.size(), 2u);
  EXPECT_EQ(spawner._unitCountPresenter->text(), "2");
  EXPECT_EQ(lines("UNIT NULL"), 0);
}

}  // namespace
}  // namespace fight_test
