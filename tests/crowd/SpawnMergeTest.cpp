// Spawn waves and the merge of equal-level units into fewer, stronger ones.
#include "gates/CounterGate.h"
#include "platform/ui/ParticleSystem.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowd_test {
namespace {

struct CrowdSpawnMerge : CrowdTest {
  UnitFormation* crowd = nullptr;
  UnitLevelList* table = nullptr;
  UnitMerge* merger = nullptr;
  tl::ParticleSystem* dust = nullptr;
  tl::GameObject* level0 = nullptr;
  tl::GameObject* level1 = nullptr;
  tl::GameObject* level2 = nullptr;

  // A crowd with merging on and the table: 3 level-0 units make a level-1 unit, 3 level-1
  // units (at least 3 present) make a level-2 unit; level 2 has no rule that merges.
  void scene(bool merging = true) {
    level0 = &unitTemplate(0, 1, "Unit0");
    level1 = &unitTemplate(1, 2, "Unit1");
    level2 = &unitTemplate(2, 4, "Unit2");
    crowd = &formation([&](UnitFormation& f) {
      f._unitTemplate.object = level0;
      f._merging = merging;
      f.unitSpeed = 25;
      f.unitSpeedInSpawn = 10;
    });
    table = &world.createObject("UnitLevelList").addComponent<UnitLevelList>();
    table->unitLevelStructs = {
        {0, 0, {level1}, 3},
        {3, 1, {level2}, 3},
        {0, 2, {}, 0},
    };
    tl::GameObject& mergerObject = world.createObject("UnitMerge");
    merger = &mergerObject.addComponent<UnitMerge>();
    dust = &world.createObject("Dust").addComponent<tl::ParticleSystem>();
    merger->_unitFormation = crowd;
    merger->_dustEffect = dust;
  }
};

TEST_F(CrowdSpawnMerge, SpawnNineCreatesOneAtOnceThenFourPerFrame) {
  scene(false);
  crowd->Spawn(9);
  EXPECT_EQ(crowd->UnitCount(), 1);
  EXPECT_EQ(crowd->unitSpeed, 10);
  EXPECT_EQ(crowd->savedSpeed, 25);
  frames(1);
  EXPECT_EQ(crowd->UnitCount(), 5);
  frames(1);
  EXPECT_EQ(crowd->UnitCount(), 9);
  EXPECT_EQ(crowd->unitSpeed, 10);
  frames(1);
  EXPECT_EQ(crowd->UnitCount(), 9);
  EXPECT_EQ(crowd->unitSpeed, 25);  // restored at the end of the frame after the last units

  for (const auto& unit : crowd->units) {
    const tl::Transform& t = unit->transform();
    EXPECT_TRUE(t.parent() == &crowd->transform());
    EXPECT_EQ(unit->getComponent<UnitLevel>()->levelIndex, 0);
  }
}

TEST_F(CrowdSpawnMerge, SpawnedUnitsAppearAtGroundLevelNearTheFormation) {
  scene(false);
  crowd->transform().setPosition({2, 5, 7});
  crowd->Spawn(1);
  const tl::Vector3 at = crowd->units[0]->transform().position();
  EXPECT_EQ(at.y, 0);
  EXPECT_NEAR(at.x, 2, 0.1f + 1e-6f);
  EXPECT_NEAR(at.z, 7, 0.1f + 1e-6f);
}

TEST_F(CrowdSpawnMerge, AnEmptyWaveRestoresTheSpeedAtOnceAndStillMergesLater) {
  scene();
  addUnits(*crowd, *level0, 3);
  crowd->Spawn(0);
  EXPECT_EQ(crowd->UnitCount(), 3);
  EXPECT_EQ(crowd->unitSpeed, 25);
  frames(9);  // 0.18 s
  EXPECT_EQ(dust->playCount(), 0);
  EXPECT_TRUE(crowd->units[0]->getComponent<tl::CapsuleCollider>()->enabled());
  frames(2);  // the merge pass at 0.2 s has started the batch
  EXPECT_FALSE(crowd->units[0]->getComponent<tl::CapsuleCollider>()->enabled());
}

TEST_F(CrowdSpawnMerge, OverlappingWavesKeepTheirTemplatesAndRestoreTheSpeedBeforeTheFirst) {
  scene(false);
  crowd->Spawn(9);
  frames(1);
  crowd->Spawn(tl::Template{level1}, 5);
  EXPECT_EQ(crowd->unitSpeed, 10);
  frames(1);
  EXPECT_EQ(crowd->unitSpeed, 10);  // the second wave is still spawning
  frames(3);
  EXPECT_EQ(crowd->unitSpeed, 25);
  EXPECT_EQ(countLevel(*crowd, 0), 9);
  EXPECT_EQ(countLevel(*crowd, 1), 5);
}

TEST_F(CrowdSpawnMerge, TenUnitsOfLevelZeroBecomeThreeOfLevelOneAndOneLeftOver) {
  scene();
  addUnits(*crowd, *level0, 10);
  frames(1);
  crowd->SendToMerge();
  // The batch is drawn in with its colliders off; the leftover unit is untouched.
  for (int i = 0; i < 9; ++i)
    EXPECT_FALSE(
        crowd->units[static_cast<std::size_t>(i)]->getComponent<tl::CapsuleCollider>()->enabled());
  EXPECT_TRUE(crowd->units[9]->getComponent<tl::CapsuleCollider>()->enabled());
  frames(24);  // 0.48 s: still all there
  EXPECT_EQ(crowd->UnitCount(), 10);
  EXPECT_EQ(dust->playCount(), 0);
  frames(2);
  EXPECT_EQ(dust->playCount(), 1);
  frames(5);
  EXPECT_EQ(crowd->UnitCount(), 4);
  EXPECT_EQ(countLevel(*crowd, 0), 1);
  EXPECT_EQ(countLevel(*crowd, 1), 3);
  // The batch's units were destroyed; only the merged ones are new.
  EXPECT_EQ(static_cast<int>(world.findObjectsOfType<UnitLevel>().size()), 4);
}

TEST_F(CrowdSpawnMerge, MergesCascadeToHigherLevels) {
  scene();
  crowd->Spawn(9);
  frames(100);  // 2 s: both merges and their waves are done
  EXPECT_EQ(crowd->UnitCount(), 1);
  EXPECT_EQ(countLevel(*crowd, 2), 1);
  EXPECT_EQ(dust->playCount(), 2);
}

TEST_F(CrowdSpawnMerge, ACrowdOfLevelOneUnitsMergesAtLevelOne) {
  scene();
  addUnits(*crowd, *level1, 4);
  frames(1);
  crowd->SendToMerge();
  frames(60);
  EXPECT_EQ(countLevel(*crowd, 2), 1);
  EXPECT_EQ(countLevel(*crowd, 1), 1);
}

TEST_F(CrowdSpawnMerge, AGroupBelowTheRowsMinimumOrWithoutARuleDoesNotMerge) {
  scene();
  addUnits(*crowd, *level1, 2);  // row 1 asks for at least 3 present
  addUnits(*crowd, *level2, 4);  // row 2 has vergeCount 0
  tl::GameObject& level7 = unitTemplate(7, 1, "Unit7");
  addUnits(*crowd, level7, 4);  // no row at all
  frames(1);
  crowd->SendToMerge();
  frames(60);
  EXPECT_EQ(crowd->UnitCount(), 10);
  EXPECT_EQ(dust->playCount(), 0);
}

TEST_F(CrowdSpawnMerge, UnitsInARunningBatchAreNotMergedTwice) {
  scene();
  addUnits(*crowd, *level0, 6);
  frames(1);
  crowd->SendToMerge();
  frames(5);
  crowd->SendToMerge();  // the first batch is still being drawn in
  frames(60);
  EXPECT_EQ(dust->playCount(), 1);
  EXPECT_EQ(countLevel(*crowd, 1), 2);
  EXPECT_EQ(crowd->UnitCount(), 2);
}

TEST_F(CrowdSpawnMerge, AMergedBatchLeavesTheListAtOnceSoAMultiplierCountsOnlyTheLiving) {
  scene();
  // An "x2" gate, and a collider on the units' layer far off to pass through it by hand.
  tl::GameObject& gateObject = world.createObject("Gate");
  auto& half = world.createObject("Half", &gateObject.transform()).addComponent<GatePart>();
  half._counterType = CounterType::Multipler;
  half._multipler = 2;
  half._unitLayer = {1u << kUnitLayer};
  gateObject.addComponent<CounterGate>()._gateParts = {&half};
  tl::GameObject& passer = world.createObject("Passer");
  passer.setLayer(kUnitLayer);
  passer.transform().setPosition({100, 0, 0});
  auto& passerBox = passer.addComponent<tl::BoxCollider>();
  addUnits(*crowd, *level0, 4);
  frames(1);
  crowd->SendToMerge();  // 3 of the 4 go in one batch
  while (dust->playCount() == 0) frames(1);
  // The frame of the merge: the batch is destroyed, one merged unit spawned, and the list
  // already holds only the leftover and the new unit.
  EXPECT_EQ(crowd->UnitCount(), 2);
  half.OnTriggerEnter(passerBox);
  EXPECT_EQ(crowd->UnitCount(), 3);  // x2 of two units: two more, the first at once
  frames(5);
  EXPECT_EQ(crowd->UnitCount(), 4);
}

TEST_F(CrowdSpawnMerge, UnitsBeingDestroyedAreLeftOutOfTheMergePass) {
  scene();
  addUnits(*crowd, *level0, 3);
  frames(1);
  tl::Destroy(crowd->units[0]->gameObject());
  crowd->SendToMerge();  // two live units are not enough for a batch of 3
  frames(60);
  EXPECT_EQ(dust->playCount(), 0);
  EXPECT_EQ(countLevel(*crowd, 1), 0);
  EXPECT_EQ(countLevel(*crowd, 0), 2);
}

TEST_F(CrowdSpawnMerge, WithMergingOffWavesNeverMerge) {
  scene(false);
  crowd->Spawn(9);
  frames(60);
  EXPECT_EQ(crowd->UnitCount(), 9);
  EXPECT_EQ(countLevel(*crowd, 0), 9);
}

TEST_F(CrowdSpawnMerge, GetUnitLevelFindsRowsByTheirMergeKey) {
  scene();
  EXPECT_EQ(table->GetUnitLevel(1).levelIndex, 3);
  EXPECT_TRUE(table->GetUnitLevel(1).unitTemplate.get() == level2);
  const UnitLevelStruct none = table->GetUnitLevel(5);
  EXPECT_EQ(none.levelIndex, 0);
  EXPECT_EQ(none.vergeCount, 0);
  EXPECT_FALSE(none.unitTemplate);
}

TEST_F(CrowdSpawnMerge, AKeptMergerFeedsTheCrowdOfTheSceneLoadedAfterIt) {
  // The merger and the table survive the reload; the crowd is rebuilt with the scene.
  tl::GameObject& tpl0 = unitTemplate(0, 1, "Unit0");
  tl::GameObject& tpl1 = unitTemplate(1, 2, "Unit1");
  world.setScenes({{"level", [&](tl::World& w) {
                      auto& object = w.createObject("UnitFormation");
                      auto& f = object.addComponent<UnitFormation>();
                      f._unitTemplate.object = &tpl0;
                      f.unitSpeed = 25;
                      auto& list = w.createObject("UnitLevelList").addComponent<UnitLevelList>();
                      list.unitLevelStructs = {{0, 0, {&tpl1}, 3}};
                      w.createObject("UnitMerge").addComponent<UnitMerge>()._unitFormation = &f;
                    }}});
  world.loadSceneNow(0);
  UnitMerge* kept = UnitMerge::Instance();
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(UnitLevelList::Instance(), nullptr);
  frames(1);
  world.loadSceneNow(0);
  frames(1);
  UnitFormation* current = UnitFormation::Instance();
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(UnitMerge::Instance() == kept);
  EXPECT_FALSE(kept->_unitFormation);  // its crowd went with the old scene

  current->Spawn(3);
  frames(60);
  EXPECT_EQ(current->UnitCount(), 1);
  EXPECT_EQ(countLevel(*current, 1), 1);
}

TEST_F(CrowdSpawnMerge, ABatchCutShortByASceneLoadGivesTheNextCrowdNothing) {
  // The kept merger's batch belonged to the old scene's crowd; its units went with it.
  tl::GameObject& tpl0 = unitTemplate(0, 1, "Unit0");
  tl::GameObject& tpl1 = unitTemplate(1, 2, "Unit1");
  world.setScenes({{"level", [&](tl::World& w) {
                      auto& f = w.createObject("UnitFormation").addComponent<UnitFormation>();
                      f._unitTemplate.object = &tpl0;
                      auto& list = w.createObject("UnitLevelList").addComponent<UnitLevelList>();
                      list.unitLevelStructs = {{0, 0, {&tpl1}, 3}};
                      w.createObject("UnitMerge").addComponent<UnitMerge>()._unitFormation = &f;
                    }}});
  world.loadSceneNow(0);
  ASSERT_NE(UnitMerge::Instance(), nullptr);
  frames(1);
  UnitFormation* old = UnitFormation::Instance();
  ASSERT_NE(old, nullptr);
  addUnits(*old, tpl0, 3);
  old->SendToMerge();
  frames(5);  // the batch is still being drawn in
  world.loadSceneNow(0);
  frames(60);
  UnitFormation* current = UnitFormation::Instance();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->UnitCount(), 0);
}

}  // namespace
}  // namespace crowd_test
