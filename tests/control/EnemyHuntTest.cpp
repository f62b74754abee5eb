// A single enemy hunting the squad: whom it picks, how it runs, the duel's timeline, and
// what it leaves behind when touched before it wakes.
#include "combat/UnitEnemy.h"

#include <string>
#include <vector>

#include "SquadFixture.h"
#include "effects/RandomMove.h"
#include "platform/core/Transform.h"

namespace squad_test {
namespace {

// Away from the world origin, where the squad's main figure stands (and would kill an idle
// enemy it touched).
inline tl::Vector3 at(float x, float z) {
  return {20 + x, 0, 20 + z};
}

struct EnemyHuntTest : SquadTest {
  tl::GameObject& figure = figureTemplate();
  tl::GameObject& particle = world.createTemplate("Dust");

  // A squad of `at.size()` figures standing where `at` says, and one step so that the
  // physics world knows where they are.
  UnitsController& squad(const std::vector<tl::Vector3>& at) {
    game();
    UnitsController& c = controller(static_cast<int>(at.size()), &figure);
    for (std::size_t i = 0; i < at.size(); ++i) c.units[i]->transform().setPosition(at[i]);
    return c;
  }

  UnitEnemy& enemy(tl::Vector3 at, float radiusToKill = 1.5f, float speed = 5) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& o = world.createObject("enemy");
    o.setLayer(13);
    o.transform().setPosition(at);
    auto& body = o.addComponent<tl::Rigidbody>();
    body.useGravity_ = false;
    body.isKinematic_ = true;
    o.addComponent<tl::CapsuleCollider>();
    auto& animator = o.addComponent<tl::Animator>();
    o.addComponent<UnitAnimation>()._animator = &animator;
    o.addComponent<RandomMove>();
    auto& e = o.addComponent<UnitEnemy>();
    setField(e, "layer", std::int64_t{1} << 9);
    setField(e, "_speed", static_cast<double>(speed));
    setField(e, "_rotateSpeed", 100.0);
    setField(e, "_radiusToKill", static_cast<double>(radiusToKill));
    setField(e, "_searchRadius", 20.0);
    setField(e, "_killedParticle", ref(particle));
    return e;
  }

  // What the enemy hears when an object on `layer` enters its trigger volume.
  void wake(UnitEnemy& e, int layer = UnitEnemy::kActivatorLayer) {
    tl::GameObject& activator = world.createObject("activator");
    activator.setLayer(layer);
    auto& box = activator.addComponent<tl::BoxCollider>();
    e.OnTriggerEnter(box);
  }

  int liveCopiesOf(const std::string& name) const {
    int n = 0;
    for (const tl::GameObject* o : world.objects()) n += o->name() == name;
    return n;
  }
};

TEST_F(EnemyHuntTest, OfTwoFiguresAtTheSameDistanceTheFirstFoundIsChosen) {
  squad({at(3, 0), at(-3, 0)});
  UnitEnemy& e = enemy(at(0, 0));
  frames(1);
  const std::vector<tl::Collider*> found = tl::Physics::OverlapSphere(at(0, 0), 20, {1u << 9});
  ASSERT_GE(found.size(), 2u);
  wake(e);
  EXPECT_TRUE(e.canKillUnit);
  EXPECT_FALSE(e.canBeKilled);
  EXPECT_EQ(e.target.get(), &found.front()->gameObject());
  EXPECT_FALSE(e.target->getComponent<UnitInterraction>()->canBeTarget);
  EXPECT_TRUE(e.gameObject().getComponent<RandomMove>()->destroyRequested());
}

TEST_F(EnemyHuntTest, OnlyClaimedFiguresAroundMeansNoHuntButNoLongerKillable) {
  UnitsController& c = squad({at(2, 0)});
  c.units[0]->getComponent<UnitInterraction>()->canBeTarget = false;
  UnitEnemy& e = enemy(at(0, 0));
  frames(1);
  wake(e, 9);  // not an activator: nothing at all
  EXPECT_TRUE(e.canBeKilled);
  wake(e);
  EXPECT_FALSE(e.canKillUnit);
  EXPECT_FALSE(e.canBeKilled);
  EXPECT_FALSE(e.target);
}

TEST_F(EnemyHuntTest, TheVictimCountsAsDeadAtOnceAndBothAreGone1Point4SecondsLater) {
  UnitsController& c = squad({at(0, 4), at(9, 9)});
  const tl::Ref<tl::GameObject> victim = c.units[0];
  UnitEnemy& e = enemy(at(0, 0), 1.5f, 5);
  const tl::Ref<tl::GameObject> self(&e.gameObject());
  frames(1);
  wake(e);
  ASSERT_EQ(e.target.get(), victim.get());
  // Running at 0.1 a step from 4 away, the duel starts on the first step closer than 1.5.
  double duelAt = -1;
  for (int i = 0; i < 100 && duelAt < 0; ++i) {
    frames(1);
    if (c.UnitCount() == 1) duelAt = world.time();
  }
  ASSERT_GT(duelAt, 0);
  const tl::Value distanceValue = fieldValue(e, "distance");
  ASSERT_NE(distanceValue.as<double>(), nullptr);
  const double distance = *distanceValue.as<double>();
  EXPECT_LT(distance, 1.5);
  EXPECT_GE(distance, 1.4);
  EXPECT_FALSE(e.canKillUnit);
  frames(1);
  EXPECT_EQ(victim->getComponent<tl::Rigidbody>(), nullptr);
  EXPECT_EQ(victim->getComponent<UnitMovement>(), nullptr);
  EXPECT_EQ(victim->getComponent<UnitInterraction>(), nullptr);
  EXPECT_EQ(self->getComponent<tl::CapsuleCollider>(), nullptr);
  runUntil(duelAt + 0.2 + 0.02);
  EXPECT_EQ(victim->getComponent<UnitAnimation>()->currentIndex, UnitEnemy::kDuelAnimation);
  runUntil(duelAt + 1.38);
  EXPECT_TRUE(victim && self);
  runUntil(duelAt + 1.46);
  EXPECT_FALSE(victim);
  EXPECT_FALSE(self);
  EXPECT_EQ(liveCopiesOf("Dust"), 0);  // an enemy that was ever awake leaves nothing
}

TEST_F(EnemyHuntTest, AVictimLostOnTheWayMakesTheEnemySearchAgain) {
  UnitsController& c = squad({at(0, 6), at(0, -8)});
  const tl::Ref<tl::GameObject> second = c.units[1];
  UnitEnemy& e = enemy(at(0, 0), 1.5f, 1);
  frames(1);
  wake(e);
  tl::Destroy(e.target.get());
  frames(2);
  EXPECT_TRUE(e.canKillUnit);
  EXPECT_EQ(e.target.get(), second.get());
  // With nobody left to find, the enemy stops where it is.
  tl::Destroy(second.get());
  frames(2);
  EXPECT_FALSE(e.canKillUnit);
}

TEST_F(EnemyHuntTest, AVictimDestroyedMidDuelIsLeftAlone) {
  UnitsController& c = squad({at(0, 1)});
  const tl::Ref<tl::GameObject> victim = c.units[0];
  UnitEnemy& e = enemy(at(0, 0), 1.5f, 1);
  const tl::Ref<tl::GameObject> self(&e.gameObject());
  frames(1);
  wake(e);
  frames(2);
  ASSERT_FALSE(e.canKillUnit);
  tl::Destroy(victim.get());
  runUntil(world.time() + 1.5);
  EXPECT_FALSE(self);
}

TEST_F(EnemyHuntTest, TouchedBeforeWakingItLeavesItsParticleJustAboveIt) {
  squad({at(5, 5)});
  UnitEnemy& e = enemy(at(2, 3));
  frames(1);
  tl::Destroy(e.gameObject());
  frames(1);
  ASSERT_EQ(liveCopiesOf("Dust"), 1);
  for (const tl::GameObject* o : world.objects())
    if (o->name() == "Dust") {
      EXPECT_EQ(o->transform().position(), (at(2, 3) + tl::Vector3{0, 0.2f, 0}));
    }
}

}  // namespace
}  // namespace squad_test
