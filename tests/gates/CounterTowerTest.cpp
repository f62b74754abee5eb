/*
 * Exercises a tower that shows its hit points on a label and, when they run out, raises an event
 * and is replaced by a broken copy whose pieces are blown apart. The fixture builds the copy's
 * template and a tower wired to a UnitHp, a label and that template. The tests lower the hit
 * points through a melee contact or ReduceHp, then step frames, because the label, the event and
 * the copy follow the hit points in a later step. The last test removes towers that still have hit
 * points, which must trigger none of this.
 */
#include "gates/CounterTower.h"

#include <vector>

#include "combat/UnitMeleeAttacker.h"
#include "tests/combat/FightFixture.h"

namespace fight_test {
namespace {

struct CounterTowerTest : FightTest {
  Combat& queue = combat();
  tl::GameObject& broken = makeBrokenTemplate();

  // The broken tower: two pieces with bodies either side of its centre, one without.
  tl::GameObject& makeBrokenTemplate() {
    tl::GameObject& t = world.createTemplate("broken");
    for (float x : {-1.0f, 1.0f}) {
      tl::GameObject& piece = world.createTemplate("piece", &t.transform());
      piece.transform().setLocalPosition({x, 0, 0});
      piece.addComponent<tl::BoxCollider>();
      // Without gravity, a piece's speed comes from the explosion alone.
      piece.addComponent<tl::Rigidbody>().useGravity_ = false;
    }
    // A child without a body, which the explosion has to pass over. It is created last, so
    // children 0 and 1 are the pieces the tests measure.
    world.createTemplate("decal", &t.transform()).transform().setLocalPosition({0, 0, 2});
    return t;
  }

  // Layer 14 is the one the melee attacker's mask selects. The turn of 30 degrees lets the tests
  // see whether the copy takes over the tower's rotation.
  CounterTower& tower(int hp) {
    UnitHp& hpOf = opponent("tower", hp, UnitType::Type::Tower, 14);
    hpOf.transform().setPosition({0, 1, 20});
    hpOf.transform().setRotation(tl::rot::angleAxis(30, tl::vec::up));
    auto& t = hpOf.gameObject().addComponent<CounterTower>();
    t._unitHp = hpOf;
    auto& label = world.createObject("label").addComponent<tl::Text>();
    label.setText("authored");
    t._countPresenter = label;
    t._destroyedTemplate.object = broken;
    t._destroyPower = 10;
    t._destroyRadius = 5;
    // Measured from the tower at (0, 1, 20), this puts the explosion centre at (0, 0, 20).
    t._destroyOffset = {0, -1, 0};
    return t;
  }
  // The template is called "broken" too, so the tests rely on world.objects() leaving templates
  // out: an empty result means that no copy was made.
  std::vector<tl::GameObject*> named(const std::string& name) const {
    std::vector<tl::GameObject*> out;
    for (tl::GameObject* o : world.objects())
      if (o->name() == name) out.push_back(o);
    return out;
  }
};

TEST_F(CounterTowerTest, AUnitOfThreeWearsATowerOfTenDownToSeven) {
  CounterTower& t = tower(10);
  UnitHp& unit = figure("unit", 3, 9);
  tl::Ref<UnitHp> unitRef(unit);
  auto& melee = unit.gameObject().addComponent<UnitMeleeAttacker>();
  melee._enemyLayer = {1u << 14};
  melee.unitHp = unit;
  EXPECT_EQ(t._countPresenter->text(), "authored");

  frames(1);  // the hit points are set before the first step, which shows them
  EXPECT_EQ(t._countPresenter->text(), "10");
  // One contact is enough; the blows in the frames below follow without another call.
  melee.OnCollisionEnter(contactWith(t.gameObject()));
  std::vector<std::string> labels;
  std::vector<int> hitPoints;
  // Three frames use up the unit's 3 points, one against one, and take the tower from 10 to 7. The
  // fourth shows that the blows have ended and lets the label catch up.
  for (int i = 0; i < 4; ++i) {
    frames(1);
    labels.push_back(t._countPresenter->text());
    hitPoints.push_back(t._unitHp->currentHpCount);
  }
  // The label follows the hit points one physics step later.
  EXPECT_EQ(hitPoints, (std::vector<int>{9, 8, 7, 7}));
  EXPECT_EQ(labels, (std::vector<std::string>{"10", "9", "8", "7"}));
  EXPECT_FALSE(unitRef);
  EXPECT_TRUE(named("broken").empty());
}

TEST_F(CounterTowerTest, ADestroyedTowerRaisesOnDestroyOnceAndScattersItsBrokenCopy) {
  CounterTower& t = tower(2);
  int raised = 0;
  t.onDestroy.AddListener([&] { ++raised; });
  // The tower goes in the next frame, so neither t nor this pointer may be used after it. The
  // counter is a local of the test and can still be read.
  tl::EventList<>* event = &t.onDestroy;
  frames(1);
  t._unitHp->ReduceHp(2);
  t._unitHp->ReduceHp(1);  // a second blow in the same frame changes nothing
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(event->listenerCount(), 1u);
  frames(1);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(world.findObjectsOfType<CounterTower>().empty());

  const std::vector<tl::GameObject*> copies = named("broken");
  ASSERT_EQ(copies.size(), 1u);
  const tl::Transform& copy = copies[0]->transform();
  // The copy stands 0.2 above the tower's own position, 1 + 0.2 = 1.2.
  EXPECT_NEAR(tl::vec::distance(copy.position(), {0, 1.2f, 20}), 0, 1e-5);
  EXPECT_NEAR(tl::rot::angle(copy.rotation(), tl::rot::angleAxis(30, tl::vec::up)), 0, 0.01);
  EXPECT_EQ(copy.parent(), nullptr);

  // Each piece with a body flies away from the explosion centre (0, 0, 20).
  const std::vector<tl::Transform*> pieces = copy.children();
  ASSERT_EQ(pieces.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    const tl::Vector3 away = pieces[i]->position() - tl::Vector3{0, 0, 20};
    const tl::Vector3 v = pieces[i]->gameObject().getComponent<tl::Rigidbody>()->velocity();
    EXPECT_GT(tl::vec::magnitude(v), 0.1f) << i;
    // A positive product means that the piece moves to the side of the centre it is on.
    EXPECT_GT(v.x * away.x, 0) << i;
  }
  frames(3);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(named("broken").size(), 1u);
}

TEST_F(CounterTowerTest, TheExplosionCentreTakesTheWholeOffsetSidewaysIncluded) {
  // Centre (2, 0, 20): right of both pieces, so both fly off to the left, each straight
  // away from it.
  CounterTower& t = tower(1);
  // The offset is added along the world's axes. Turned with the tower by 30 degrees, its x would
  // be about 1.73 instead of 2, and the direction check below would be made against the wrong
  // centre.
  t._destroyOffset = {2, -1, 0};
  frames(1);
  t._unitHp->ReduceHp();
  frames(1);
  const std::vector<tl::GameObject*> copies = named("broken");
  ASSERT_EQ(copies.size(), 1u);
  const tl::Vector3 centre{2, 0, 20};
  for (int i = 0; i < 2; ++i) {
    const tl::Transform& piece = *copies[0]->transform().getChild(i);
    const tl::Vector3 v = piece.gameObject().getComponent<tl::Rigidbody>()->velocity();
    EXPECT_LT(v.x, 0) << i;
    // A cosine above 0.999 allows a deviation of about 2.5 degrees.
    EXPECT_GT(glm::dot(tl::vec::normalized(v), tl::vec::normalized(piece.position() - centre)),
              0.999f)
        << i;
  }
}

TEST_F(CounterTowerTest, ATowerTornDownWithItsSceneOrTheApplicationLeavesNothingBehind) {
  int raised = 0;
  world.setScenes(
      {{"level", [&](tl::World&) { tower(5).onDestroy.AddListener([&] { ++raised; }); }}});
  world.loadSceneNow(0);
  frames(1);
  // Loading the scene again tears down the first tower with its 5 hit points left. quit() then
  // does the same to the second, so both ways of removal are covered.
  world.loadSceneNow(0);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(named("broken").empty());
  world.quit();
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(named("broken").empty());
}

}  // namespace
}  // namespace fight_test
