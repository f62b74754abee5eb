// Counter gates: the bonus of the first unit through a real half, once per gate, and the
// hit-point budget of fake and used halves. Units are real bodies running into trigger
// volumes.
#include <climits>

#include "gates/CounterGate.h"
#include "gates/GatePart.h"
#include "platform/ui/Material.h"
#include "platform/ui/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowd_test {
namespace {

struct CounterGates : CrowdTest {
  UnitFormation* crowd = nullptr;
  CounterGate* gate = nullptr;
  GatePart* left = nullptr;
  GatePart* right = nullptr;

  // A standing crowd of `units` units far off the track, to receive the bonus.
  void standingCrowd(int units) {
    tl::GameObject& spawned = unitTemplate(0, 1, "Spawned");
    crowd = &formation(
        [&](UnitFormation& f) {
          f._unitTemplate.object = &spawned;
          f.unitSpeed = 10;
        },
        {50, 0, 0});
    addUnits(*crowd, spawned, units);
  }

  GatePart& half(tl::Transform& parent, float x, const std::function<void(GatePart&)>& setup) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& object = world.createObject("Half", &parent);
    object.transform().setLocalPosition({x, 1, 0});
    auto& box = object.addComponent<tl::BoxCollider>();
    box.isTrigger_ = true;
    box.size_ = {2, 2, 0.5f};
    auto& part = object.addComponent<GatePart>();
    part._unitLayer = {1u << kUnitLayer};
    part._textPresenter =
        &world.createObject("Label", &object.transform()).addComponent<tl::Text>();
    part._renderer = &object.addComponent<tl::MeshRenderer>();
    setup(part);
    return part;
  }

  // A gate across the track at z = 5: the left half at x = -1, the right one at x = 1.
  void counterGate(
      const std::function<void(GatePart&)>& setupLeft,
      const std::function<void(GatePart&)>& setupRight = [](GatePart&) {}) {
    tl::GameObject& object = world.createObject("Gate");
    object.transform().setPosition({0, 0, 5});
    left = &half(object.transform(), -1, setupLeft);
    right = &half(object.transform(), 1, setupRight);
    gate = &object.addComponent<CounterGate>();
    gate->_gateParts = {left, right};
  }

  // A unit running along +z at 5 per second, outside any crowd.
  UnitHp& runner(tl::Vector3 at, int hp) {
    tl::GameObject& unit = tl::Instantiate(unitTemplate(0, hp, "Runner"), at, {1, 0, 0, 0});
    unit.getComponent<tl::Rigidbody>()->setVelocity({0, 0, 5});
    return *unit.getComponent<UnitHp>();
  }
};

struct BonusCase {
  CounterType type;
  int number;
  int expectedUnits;
};

TEST_F(CounterGates, TheFirstUnitThroughARealHalfGrantsItsBonusOnce) {
  // A crowd of 10: +5 gives Spawn(5), x3 gives Spawn(20), x1 gives Spawn(0).
  for (const BonusCase c :
       {BonusCase{CounterType::Count, 5, 15}, BonusCase{CounterType::Multipler, 3, 30},
        BonusCase{CounterType::Multipler, 1, 10}}) {
    SCOPED_TRACE(c.number);
    standingCrowd(10);
    counterGate([&](GatePart& p) {
      p._counterType = c.type;
      p._count = c.number;
      p._multipler = c.number;
    });
    for (int i = 0; i < 3; ++i)
      runner({-1.6f + 0.5f * static_cast<float>(i), 0, static_cast<float>(-i)}, 1);
    frames(100);
    EXPECT_EQ(crowd->UnitCount(), c.expectedUnits);
    EXPECT_TRUE(gate->_used);
    EXPECT_TRUE(left->_collided);
    EXPECT_TRUE(right->_collided);
    EXPECT_EQ(log.count("<color=#f00>> COLLIDE</color>"), 3);
    EXPECT_NEAR(left->transform().position().y, 0, 1e-4f);  // sank by one
    EXPECT_NEAR(right->transform().position().y, 1, 1e-4f);
    for (tl::GameObject* o : world.objects()) tl::Destroy(*o);
    frames(1);
    manager = &world.createObject("GameManager").addComponent<GameManager>();
    log.clear();
  }
}

TEST_F(CounterGates, LabelsShowTheBonus) {
  standingCrowd(1);
  counterGate(
      [](GatePart& p) {
        p._counterType = CounterType::Count;
        p._count = 10;
      },
      [](GatePart& p) {
        p._counterType = CounterType::Multipler;
        p._multipler = 2;
      });
  frames(1);
  EXPECT_EQ(left->_textPresenter->text(), "+10");
  EXPECT_EQ(right->_textPresenter->text(), "x2");
}

TEST_F(CounterGates, TwoUnitsThroughOneHalfInOneStepGrantOneBonusAndTheSecondMeetsTheBudget) {
  standingCrowd(10);
  counterGate([](GatePart& p) {
    p._counterType = CounterType::Count;
    p._count = 5;
    p._overalReduceCount = 1;
  });
  UnitHp& a = runner({-1.5f, 0, 0}, 2);
  UnitHp& b = runner({-0.5f, 0, 0}, 2);
  frames(100);
  EXPECT_EQ(crowd->UnitCount(), 15);
  EXPECT_EQ(a.currentHpCount + b.currentHpCount, 3);  // one of them lost the budget's point
  EXPECT_EQ(left->_currentReduceCount, -1);
}

TEST_F(CounterGates, TheOtherHalfOfAUsedGateGrantsNothingAndAppliesItsBudget) {
  standingCrowd(10);
  counterGate(
      [](GatePart& p) {
        p._counterType = CounterType::Count;
        p._count = 5;
      },
      [](GatePart& p) {
        p._counterType = CounterType::Multipler;
        p._multipler = 3;
        p._overalReduceCount = 1;
      });
  runner({-1, 0, 0}, 2);
  UnitHp& late = runner({1, 0, -3}, 2);
  frames(100);
  EXPECT_EQ(crowd->UnitCount(), 15);
  EXPECT_EQ(late.currentHpCount, 1);
}

TEST_F(CounterGates, AFakeHalfSpendsItsBudgetOnTheUnitsThatRunIntoItThenSinks) {
  // Budget 5 against units of 2 hit points: 5 -> 3 -> 1 -> 0.
  standingCrowd(10);
  counterGate([](GatePart& p) {
    p._counterType = CounterType::Count;
    p._count = 10;
    p._fake = true;
    p._overalReduceCount = 5;
  });
  std::vector<tl::Ref<UnitHp>> runners;
  for (int i = 0; i < 4; ++i)
    runners.emplace_back(&runner({-1, 0, -2.0f * static_cast<float>(i)}, 2));
  frames(150);
  EXPECT_FALSE(runners[0]);
  EXPECT_FALSE(runners[1]);
  ASSERT_TRUE(runners[2]);
  EXPECT_EQ(runners[2]->currentHpCount, 1);
  ASSERT_TRUE(runners[3]);
  EXPECT_EQ(runners[3]->currentHpCount, 2);
  EXPECT_EQ(left->_currentReduceCount, -1);
  EXPECT_NEAR(left->transform().position().y, 0, 1e-4f);
  EXPECT_EQ(crowd->UnitCount(), 10);  // a fake grants nothing
  EXPECT_FALSE(gate->_used);
}

TEST_F(CounterGates, AUnitWithHitPointsFarBelowZeroSaturatesTheBudgetInsteadOfOverflowing) {
  // The amount is the unit's own count, -2147483647: the budget 5 rises to the 32-bit top.
  standingCrowd(1);
  counterGate([](GatePart& p) {
    p._fake = true;
    p._overalReduceCount = 5;
  });
  runner({-1, 0, 0}, -INT_MAX);
  frames(60);
  EXPECT_EQ(left->_currentReduceCount, INT_MAX);
}

TEST_F(CounterGates, HalvesIgnoreUnitsOnOtherLayers) {
  // A real half and a fake one that would reveal itself and spend its budget on units of
  // the units' layer; the runners here are on layer 3.
  standingCrowd(10);
  counterGate(
      [](GatePart& p) {
        p._counterType = CounterType::Count;
        p._count = 5;
      },
      [](GatePart& p) {
        p._fake = true;
        p._overalReduceCount = 5;
        p._detectionRadius = 2;
      });
  std::vector<tl::Ref<UnitHp>> runners;
  for (const float x : {-1.0f, 1.0f}) {
    UnitHp& hp = runner({x, 0, 0}, 2);
    hp.gameObject().setLayer(3);
    runners.emplace_back(&hp);
  }
  frames(100);
  EXPECT_EQ(crowd->UnitCount(), 10);
  EXPECT_FALSE(gate->_used);
  EXPECT_FALSE(left->_collided);
  EXPECT_FALSE(right->_changedToFake);
  EXPECT_EQ(right->_currentReduceCount, 5);
  for (const auto& hp : runners) {
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->currentHpCount, 2);
  }
  EXPECT_EQ(log.count("<color=#f00>> COLLIDE</color>"), 0);
}

TEST_F(CounterGates, AFakeHalfRevealsItselfWhenAUnitComesNearWithoutEnteringIt) {
  standingCrowd(1);
  tl::Material& fakeMaterial = world.system<tl::MaterialStore>().create("Fake");
  counterGate([&](GatePart& p) {
    p._counterType = CounterType::Count;
    p._count = 10;
    p._fake = true;
    p._detectionRadius = 1;
    p._detectionOffset = {0, -1, -2};
    p._fakeMaterial = &fakeMaterial;
  });
  frames(2);
  EXPECT_EQ(left->_textPresenter->text(), "+10");
  EXPECT_FALSE(left->_changedToFake);

  // A unit standing 1.5 in front of the half: inside the reveal sphere, outside the trigger.
  tl::Instantiate(unitTemplate(0, 1, "Scout"), {-1, 0, 3.5f}, {1, 0, 0, 0});
  frames(2);
  EXPECT_TRUE(left->_changedToFake);
  EXPECT_EQ(left->_textPresenter->text(), "X");
  EXPECT_EQ(left->_textPresenter->color(), (tl::Color{1, 0, 0, 1}));
  EXPECT_TRUE(left->_renderer->sharedMaterial() == &fakeMaterial);
  EXPECT_EQ(log.count("<color=#f00>> COLLIDE</color>"), 0);
}

TEST_F(CounterGates, AUsedHalfWithoutABudgetNeverHurtsAUnit) {
  standingCrowd(10);
  counterGate([](GatePart& p) {
    p._counterType = CounterType::Count;
    p._count = 1;
  });
  std::vector<tl::Ref<UnitHp>> runners;
  for (int i = 0; i < 3; ++i)
    runners.emplace_back(&runner({-1, 0, -2.0f * static_cast<float>(i)}, 1));
  frames(100);
  for (const auto& r : runners) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->currentHpCount, 1);
  }
  EXPECT_EQ(crowd->UnitCount(), 11);
}

}  // namespace
}  // namespace crowd_test
