// Hazards that take figures out of the squad without a fight: the spring that throws
// them, the scale that weighs them, the oil patch that captures them.
#include <string>
#include <vector>

#include "../control/SquadFixture.h"
#include "hazards/DestroyInTime.h"
#include "hazards/MoveCenter.h"
#include "hazards/OilPart.h"
#include "hazards/Spring.h"
#include "hazards/Weigher.h"
#include "platform/core/Transform.h"

namespace squad_test {
namespace {

struct SquadHazardsTest : SquadTest {
  tl::GameObject& figure = figureTemplate();

  // A squad of `count` figures scattered about the origin.
  UnitsController& squad(int count) {
    game();
    return controller(count, &figure);
  }
  // The index is checked by at(), which throws if the squad has fewer figures. Tests take their
  // references before figures are lost, so each name stays tied to one figure.
  tl::GameObject& member(UnitsController& c, int i) {
    return *c.units.at(static_cast<std::size_t>(i)).get();
  }
  static tl::Collider& colliderOf(tl::GameObject& o) { return *o.getComponent<tl::Collider>(); }
};

// ---- spring ----------------------------------------------------------------------------

struct SpringTest : SquadHazardsTest {
  tl::Transform* screw = nullptr;
  tl::Transform* glove = nullptr;

  // The batch stays open until the function returns, so the component and all its fields are set
  // up inside it.
  Spring& spring(float timeToAction = 1) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& o = world.createObject("spring");
    o.transform().setPosition({0, 0, 3});
    o.addComponent<tl::BoxCollider>().isTrigger_ = true;
    screw = &world.createObject("screw", &o.transform()).transform();
    glove = &world.createObject("glove", &o.transform()).transform();
    // A starting height of 7 lies outside the 0 to 1 range set below, so finding the glove at 0
    // later proves that the spring itself put it at rest.
    glove->setLocalPosition({0, 7, 0});
    auto& s = o.addComponent<Spring>();
    setField(s, "_screw", ref(*screw));
    setField(s, "_glove", ref(*glove));
    setField(s, "_power", 10.0);
    setField(s, "_forceRadius", 10.0);
    setField(s, "_minScale", 0.5);
    setField(s, "_maxScale", 2.0);
    setField(s, "_minPosition", 0.0);
    setField(s, "_maxPosition", 1.0);
    setField(s, "_maxDuration", 0.2);
    setField(s, "_timeToAction", static_cast<double>(timeToAction));
    return s;
  }
  // A figure counts as thrown only with both the timed destruction and the throw animation. The
  // null check comes first, so the animation is read only on figures that have DestroyInTime.
  static bool thrown(tl::GameObject& u) {
    return u.getComponent<DestroyInTime>() != nullptr &&
           u.getComponent<UnitAnimation>()->currentIndex == Spring::kThrownAnimation;
  }
};

// The first entry at t0 starts the 1 s countdown, and the entry at 0.5 s does not restart it. Who
// is thrown is settled at the release: early and late are inside, leaver has gone out, and
// afterwards arrives when the spring is spent.
TEST_F(SpringTest, ThrowsWhoIsInsideWhenTheCountdownFromTheFirstEntryEnds) {
  UnitsController& c = squad(4);
  Spring& s = spring(1);
  frames(1);
  EXPECT_EQ(screw->localScale().y, 0.5f);  // at rest before the first frame
  EXPECT_EQ(glove->localPosition().y, 0);
  const double t0 = world.time();
  tl::GameObject& early = member(c, 0);
  tl::GameObject& late = member(c, 1);
  tl::GameObject& leaver = member(c, 2);
  tl::GameObject& afterwards = member(c, 3);
  s.OnTriggerEnter(colliderOf(early));
  s.OnTriggerEnter(colliderOf(leaver));
  runUntil(t0 + 0.5);
  s.OnTriggerEnter(colliderOf(late));
  s.OnTriggerExit(colliderOf(leaver));
  // The checks at 0.98 and 1.02 s sit one 0.02 s frame either side of the release.
  runUntil(t0 + 0.98);
  EXPECT_FALSE(s._finished);
  runUntil(t0 + 1.02);
  EXPECT_TRUE(s._finished);
  EXPECT_TRUE(thrown(early));
  EXPECT_TRUE(thrown(late));
  EXPECT_FALSE(thrown(leaver));
  EXPECT_EQ(early.getComponent<tl::CapsuleCollider>(), nullptr);
  EXPECT_EQ(early.transform().parent(), nullptr);
  runUntil(t0 + 1.2);
  s.OnTriggerEnter(colliderOf(afterwards));
  // Only early and late are listed; an entry after the release is not recorded.
  EXPECT_EQ(s.units.size(), 2u);
  EXPECT_FALSE(thrown(afterwards));
  // Thrown figures are gone two seconds later, each reported lost once.
  const tl::Ref<tl::GameObject> a(&early), b(&late);
  // Release at about 1 s plus two seconds of flight ends near 3 s, so 3.1 s leaves a small margin.
  // Two of the four figures are then lost, and the count of 2 shows that neither was reported
  // twice.
  runUntil(t0 + 3.1);
  EXPECT_EQ(screw->localScale().y, 2.0f);
  EXPECT_EQ(glove->localPosition().y, 1.0f);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(c.UnitCount(), 2);
}

TEST_F(SpringTest, AReleaseWithNobodyInsideStillStretchesAndSkipsTheDead) {
  UnitsController& c = squad(1);
  Spring& s = spring(0.5f);
  frames(1);
  s.OnTriggerEnter(colliderOf(member(c, 0)));
  tl::Destroy(member(c, 0));  // destroyed inside: it never leaves, its entry goes stale
  // The 0.5 s countdown and the 0.2 s stretch end at 0.7 s, inside the 0.8 s run. The release has
  // to get past the stale entry to reach the stretch.
  runUntil(world.time() + 0.8);
  EXPECT_TRUE(s._finished);
  EXPECT_EQ(screw->localScale().y, 2.0f);
  EXPECT_EQ(glove->localPosition().y, 1.0f);
}

TEST_F(SpringTest, EachThrowDrawsItsOwnStrength) {
  UnitsController& c = squad(2);
  Spring& s = spring(0.1f);
  frames(1);
  s.OnTriggerEnter(colliderOf(member(c, 0)));
  s.OnTriggerEnter(colliderOf(member(c, 1)));
  tl::GameObject& a = member(c, 0);
  tl::GameObject& b = member(c, 1);
  // The countdown is 0.1 s, so both figures have been released by now, and their speeds are read
  // at the same moment.
  runUntil(world.time() + 0.2);
  const float va = glm::length(a.getComponent<tl::Rigidbody>()->velocity());
  const float vb = glm::length(b.getComponent<tl::Rigidbody>()->velocity());
  EXPECT_GT(va, 0);
  EXPECT_GT(vb, 0);
  EXPECT_NE(va, vb);
}

// ---- weighing scale --------------------------------------------------------------------

struct WeigherTest : SquadHazardsTest {
  tl::Transform* needle = nullptr;
  tl::Transform* platform = nullptr;

  // The needle is turned to the same angle that goes into _startAngle, so picture and field agree
  // at the start. The weight may start above zero, as if figures had been weighed before.
  Weigher& scale(float weight, float angle) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& o = world.createObject("scale");
    needle = &world.createObject("needle", &o.transform()).transform();
    platform = &world.createObject("platform", &o.transform()).transform();
    platform->setLocalPosition({0, 0.3f, 0});
    needle->setLocalRotation(tl::rot::euler({0, 0, angle}));
    auto& w = o.addComponent<Weigher>();
    setField(w, "cursor", ref(*needle));
    setField(w, "weigherBase", ref(*platform));
    setField(w, "_weight", static_cast<double>(weight));
    setField(w, "_startAngle", static_cast<double>(angle));
    return w;
  }
  float needleAngle() const { return tl::rot::eulerAngles(needle->localRotation()).z; }
};

// Each figure turns the needle by 6 degrees and sinks the platform by 0.01: -30 + 5 * 6 = 0 and
// 0.3 - 0.05 = 0.25. If the second round of contacts counted, the needle would end at 30 and the
// platform at 0.2.
TEST_F(WeigherTest, FiveFiguresFromMinus30EndAtZeroAndSinkThePlatform5Hundredths) {
  UnitsController& c = squad(5);
  Weigher& w = scale(0, -30);
  frames(1);
  std::vector<tl::GameObject*> weighed;
  for (int i = 0; i < 5; ++i) weighed.push_back(&member(c, i));
  for (tl::GameObject* u : weighed) w.OnCollisionEnter(contactWith(*u));
  for (tl::GameObject* u : weighed) w.OnCollisionEnter(contactWith(*u));  // weighed once each
  runUntil(world.time() + 0.5);
  EXPECT_NEAR(needleAngle(), 0, 1e-3);
  EXPECT_NEAR(platform->localPosition().y, 0.3f - 0.05f, 1e-5);
  // Weighing changes the figure as well: it moves to another layer, loses its UnitMovement, gets a
  // new drag and plays one of the animations 100 to 102.
  for (tl::GameObject* u : weighed) {
    EXPECT_EQ(u->layer(), Weigher::kWeighedLayer);
    EXPECT_EQ(u->getComponent<UnitMovement>(), nullptr);
    EXPECT_EQ(u->getComponent<tl::Rigidbody>()->drag(), Weigher::kWeighedDrag);
    const int index = u->getComponent<UnitAnimation>()->currentIndex;
    EXPECT_TRUE(index >= 100 && index <= 102) << index;
  }
  EXPECT_EQ(c.UnitCount(), 0);  // each weighed figure was reported lost
}

// Starting from weight 1 and angle 10, two figures bring the needle to 10 + 2 * 6 = 22. The
// platform follows the total weight of 3 and sinks by 0.03, so the starting weight counts for it
// but not for the needle.
TEST_F(WeigherTest, ASecondWeighingRestartsTheTweensFromWhereTheyStand) {
  UnitsController& c = squad(2);
  Weigher& w = scale(1, 10);
  frames(1);
  tl::GameObject& first = member(c, 0);
  tl::GameObject& second = member(c, 1);
  w.OnCollisionEnter(contactWith(first));
  runUntil(world.time() + 0.1);
  const float midway = needleAngle();
  EXPECT_GT(midway, 10);
  EXPECT_LT(midway, 16);
  w.OnCollisionEnter(contactWith(second));
  const double secondAt = world.time();
  // By now 0.4 s have passed since the first weighing but only 0.3 s since the second, which tells
  // a restarted tween from one still running on the first one's clock.
  runUntil(secondAt + 0.3);
  EXPECT_LT(needleAngle(), 22 - 1e-3);  // still on its way: the new tween started afresh
  runUntil(secondAt + 0.42);
  EXPECT_NEAR(needleAngle(), 22, 1e-3);
  EXPECT_NEAR(platform->localPosition().y, 0.3f - 0.03f, 1e-5);
}

TEST_F(WeigherTest, TheMainFigureIsWeighedAndOthersAreNot) {
  squad(0);
  Weigher& w = scale(0, 0);
  frames(1);
  // With a squad of 0 there are no members to fetch, so the main figure is looked up by its layer.
  // The ASSERT ends the test before a null pointer could be used.
  tl::GameObject* main = nullptr;
  for (tl::GameObject* o : world.objects())
    if (o->layer() == UnitsController::kMainUnitLayer) main = o;
  ASSERT_NE(main, nullptr);
  tl::GameObject& stranger = world.createObject("stranger");
  stranger.setLayer(13);
  w.OnCollisionEnter(contactWith(stranger));
  EXPECT_EQ(w._weight, 0);
  w.OnCollisionEnter(contactWith(*main));
  EXPECT_EQ(w._weight, 1);
  EXPECT_EQ(main->layer(), Weigher::kWeighedLayer);
}

// ---- oil -------------------------------------------------------------------------------

TEST_F(SquadHazardsTest, OilCapturesThreeOnceEachAndTheyLeaveTheSquadAtOnce) {
  // The patch has room for three figures. Five are made, so that one can be turned away while the
  // squad count still shows who left.
  UnitsController& c = squad(5);
  tl::GameObject& patch = world.createObject("oil");
  patch.transform().setPosition({4, 0, 4});
  auto& oil = patch.addComponent<OilPart>();
  frames(1);
  // The pointers are collected before the first capture, so index i keeps meaning the same figure
  // as the squad shrinks.
  std::vector<tl::GameObject*> figures;
  for (int i = 0; i < 5; ++i) figures.push_back(&member(c, i));
  oil.OnTriggerEnter(colliderOf(*figures[0]));
  EXPECT_EQ(c.UnitCount(), 4);
  // A second entry by a captured figure neither lowers the count again nor uses up one of the
  // three places.
  oil.OnTriggerEnter(colliderOf(*figures[0]));
  EXPECT_EQ(c.UnitCount(), 4);
  oil.OnTriggerEnter(colliderOf(*figures[1]));
  oil.OnTriggerEnter(colliderOf(*figures[2]));
  oil.OnTriggerEnter(colliderOf(*figures[3]));  // the fourth passes untouched
  EXPECT_EQ(oil.units.size(), 3u);
  EXPECT_EQ(c.UnitCount(), 2);
  // The squad count drops within the call, but the component checks wait for a frame so that
  // removals have taken effect.
  frames(1);
  EXPECT_EQ(figures[3]->getComponent<MoveCenter>(), nullptr);
  EXPECT_NE(figures[3]->getComponent<UnitMovement>(), nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(figures[i]->getComponent<UnitMovement>(), nullptr);
    EXPECT_EQ(figures[i]->getComponent<tl::Rigidbody>(), nullptr);
    const MoveCenter* slide = figures[i]->getComponent<MoveCenter>();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->to, (tl::Vector3{4, 0, 4}));
  }
  // The slide brings them towards the middle and then rests.
  const float before = tl::vec::distance(figures[0]->transform().position(), {4, 0, 4});
  // Two seconds are enough for the slide to run out. The position must then stay exactly equal
  // over ten more frames, which it would not if any movement were left.
  runUntil(world.time() + 2);
  const tl::Vector3 rest = figures[0]->transform().position();
  EXPECT_LT(tl::vec::distance(rest, {4, 0, 4}), before);
  frames(10);
  EXPECT_EQ(figures[0]->transform().position(), rest);
}

// The time of 1.2 s is 60 frames, and the loop runs 100 to show that movement stops. Needing at
// least 60 moving frames also means the object must not reach x 10 before its time is up.
TEST_F(SquadHazardsTest, MoveCenterMovesForItsTimeAndNeverOvershoots) {
  tl::GameObject& o = world.createObject("slider");
  auto& slide = o.addComponent<MoveCenter>();
  slide.Configure({10, 0, 0}, 1.2f);
  int moving = 0;
  tl::Vector3 last = o.transform().position();
  for (int i = 0; i < 100; ++i) {
    frames(1);
    const tl::Vector3 now = o.transform().position();
    if (now != last) ++moving;
    EXPECT_LE(now.x, 10);
    last = now;
  }
  // 1.2 s of 0.02 s frames; the float countdown may leave a sliver for one more.
  EXPECT_GE(moving, 60);
  EXPECT_LE(moving, 61);
}

}  // namespace
}  // namespace squad_test
