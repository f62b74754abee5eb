/*
 * Drives a squad through generation, recruiting, deaths and a win, and compares what it announces
 * with what its figures look like afterwards. The events list is the shared record: callbacks
 * append to it in the order they fire, and tests clear it after setup so that only the step under
 * test remains. Contacts are made with touch, which leads through a figure's own callbacks to the
 * controller, while other tests call the controller's kill methods directly.
 */
#include "control/UnitsController.h"

#include <string>
#include <vector>

#include "SquadFixture.h"
#include "platform/core/Transform.h"

namespace squad_test {
namespace {

struct ControllerTest : SquadTest {
  std::vector<std::string> events;  // "changed" / "count N" / "win"

  // Returned as a function rather than subscribed at once, because the first count is announced
  // while controller() is still building the squad; subscribing to its result would miss "count 0"
  // or "count 300".
  std::function<void(UnitsController&)> recordEvents() {
    return [this](UnitsController& c) {
      c.OnUnitsCountChanged.subscribe([this] { events.push_back("changed"); });
      c.OnUnitsCountChangedToPresent.subscribe(
          [this](int n) { events.push_back("count " + std::to_string(n)); });
    };
  }
  // The world time is part of the entry, as in "win at 1.020000", so a test can read back when the
  // win came.
  void recordWin(GameManager& gm) {
    gm.OnWin.subscribe([this] { events.push_back("win at " + std::to_string(world.time())); });
  }
  static UnitInterraction& contacts(tl::GameObject& o) {
    return *o.getComponent<UnitInterraction>();
  }
  tl::GameObject& member(UnitsController& c, int i) {
    return *c.units.at(static_cast<std::size_t>(i)).get();
  }
  // Reads the field by its level-data name and resolves the stored handle. A handle that leads to
  // no object gives null, which is how a test sees that no main unit was made.
  tl::GameObject* mainUnit(UnitsController& c) {
    const tl::Value v = fieldValue(c, "mainUnit");
    auto* r = v.as<tl::RefValue>();
    return dynamic_cast<tl::GameObject*>(tl::Object::resolve(r->handle));
  }
  static tl::Color tint(tl::GameObject& o) {
    return o.getComponent<tl::MeshRenderer>()->sharedMaterial()->color();
  }
};

TEST_F(ControllerTest, WithoutGenerationNothingIsMadeOrAnnounced) {
  tl::GameObject& figure = figureTemplate();
  UnitsController& c = controller(5, &figure, false, 0.1f, recordEvents());
  EXPECT_EQ(c.UnitCount(), 0);
  EXPECT_EQ(mainUnit(c), nullptr);
  EXPECT_TRUE(events.empty());
  // The one object is the controller's own, so neither a figure nor a main unit was added.
  EXPECT_TRUE(world.objects().size() == 1u);
}

TEST_F(ControllerTest, ZeroCountMakesOnlyTheMainUnit) {
  tl::GameObject& figure = figureTemplate();
  UnitsController& c = controller(0, &figure, true, 0.1f, recordEvents());
  EXPECT_EQ(events, std::vector<std::string>{"count 0"});
  tl::GameObject* main = mainUnit(c);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->layer(), UnitsController::kMainUnitLayer);
  EXPECT_EQ(main->getComponent<tl::Rigidbody>()->mass(), 10000);
  EXPECT_EQ(main->transform().position(), (tl::Vector3{0, 0, 0}));
  EXPECT_EQ(tint(*main), (tl::Color{1, 0, 0, 1}));
  EXPECT_FALSE(contacts(*main).onKilled);  // neither callbacks nor a place in the list
  // The chosen index is read from UnitAnimation because the animator receives it only after a
  // random delay.
  const int index = main->getComponent<UnitAnimation>()->currentIndex;
  EXPECT_GE(index, 1);
  EXPECT_LE(index, 3);
}

TEST_F(ControllerTest, ScatterStaysInsideItsOffCentreSquare) {
  tl::GameObject& figure = figureTemplate();
  const float d = 0.5f;
  UnitsController& c = controller(300, &figure, true, d, recordEvents());
  ASSERT_EQ(c.UnitCount(), 300);
  EXPECT_EQ(events, std::vector<std::string>{"count 300"});
  float minX = 1e9f, maxX = -1e9f, sumX = 0;
  for (int i = 0; i < c.UnitCount(); ++i) {
    tl::GameObject& u = member(c, i);
    const tl::Vector3 p = u.transform().position();
    // With d = 0.5 the square runs from -2.2 to 1.7 on both axes; the extra 1e-5 absorbs float
    // rounding.
    EXPECT_GE(p.x, -4.4f * d - 1e-5f);
    EXPECT_LE(p.x, 3.4f * d + 1e-5f);
    EXPECT_GE(p.z, -4.4f * d - 1e-5f);
    EXPECT_LE(p.z, 3.4f * d + 1e-5f);
    EXPECT_EQ(p.y, 0);
    EXPECT_TRUE(contacts(u).onKilled && contacts(u).onAdd);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    sumX += p.x;
  }
  // Off centre: the mean lies half a step (0.5 × density) left of the origin.
  EXPECT_NEAR(sumX / 300, -0.5f * d, 0.15f);
  // The bounds above would also pass if all figures stood in one spot. These two demand a real
  // spread: some figure below -2.0 and some above 1.5.
  EXPECT_LT(minX, -4.0f * d);
  EXPECT_GT(maxX, 3.0f * d);
  // Scattered figures keep the template's colour; only recruits are tinted.
  EXPECT_EQ(tint(member(c, 0)), tl::Color::white());
  // The requested animation applies after its random delay of at most a second.
  runUntil(1.1);
  for (int i = 0; i < c.UnitCount(); ++i) {
    const int played = member(c, i).getComponent<tl::Animator>()->GetInteger("animation");
    EXPECT_TRUE(played >= 1 && played <= 3) << played;
  }
}

TEST_F(ControllerTest, RecruitingAnnouncesTheJoinThenTheCountAndTheRecruitRecruitsInTurn) {
  tl::GameObject& figure = figureTemplate();
  UnitsController& c = controller(2, &figure, true, 0.1f, recordEvents());
  events.clear();
  tl::GameObject& first = neutral(figure, true, {0, 0, 5});
  tl::GameObject& second = neutral(figure, true, {1, 0, 7});
  frames(1);
  // The squad had 2 figures, so this contact must give "changed" first and then "count 3", the
  // count already including the recruit.
  touch(member(c, 0), first);
  EXPECT_EQ(events, (std::vector<std::string>{"changed", "count 3"}));
  EXPECT_EQ(log.count("<color=#00f>INTERRACT</color>"), 1);
  EXPECT_EQ(first.layer(), UnitsController::kSquadLayer);
  EXPECT_FALSE(contacts(first).isRecruited);
  EXPECT_TRUE(contacts(first).onKilled && contacts(first).onAdd);
  EXPECT_NEAR(tl::rot::angle(first.transform().rotation(), tl::rot::identity), 0, 1e-3f);
  auto* walk = first.getComponent<UnitMovement>();
  EXPECT_EQ(walk->CurrentWalkSpeed, 2);
  EXPECT_EQ(walk->_direction, tl::vec::forward);
  EXPECT_EQ(tint(first), (tl::Color{0, 0, 1, 1}));
  // The other figures keep their own materials' colours.
  EXPECT_EQ(tint(member(c, 0)), tl::Color::white());
  // A recruit has its animation already at this point, without the wait of up to a second that
  // scattered figures have.
  const int played = first.getComponent<tl::Animator>()->GetInteger("animation");
  EXPECT_TRUE(played >= 1 && played <= 3);

  // The touching figure is now the recruit itself, which works only if joining gave it the onAdd
  // callback.
  touch(first, second);
  EXPECT_EQ(c.UnitCount(), 4);
  EXPECT_EQ(c.units.back().get(), &second);
  // A recruited figure is no longer recruitable; touching it again does nothing.
  events.clear();
  touch(member(c, 1), first);
  EXPECT_TRUE(events.empty());
  // Nor is a figure already in the list counted twice when reported again.
  contacts(first).onAdd(&second);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(c.UnitCount(), 4);
  frames(50);
  // It stood at z = 5 and walked forward for 50 steps of 0.02 s at speed 2, which ends at 7.
  EXPECT_NEAR(first.transform().position().z, 7, 0.1f);
}

TEST_F(ControllerTest, KillsAnnounceOnlyTheCountAndTheLastOneWinsASecondLater) {
  tl::GameObject& figure = figureTemplate();
  recordWin(game());
  UnitsController& c = controller(2, &figure, true, 0.1f, recordEvents());
  events.clear();
  frames(1);
  tl::GameObject& a = member(c, 0);
  tl::GameObject& b = member(c, 1);
  c.OnUnitKilled(mainUnit(c));  // the main unit is not counted
  c.OnUnitKilled(&a);
  c.OnUnitKilled(&a);  // reported twice, removed once
  EXPECT_EQ(events, std::vector<std::string>{"count 1"});
  // Taken before the last kill, since the win is timed from the moment the list becomes empty.
  const double emptiedAt = world.time();
  c.OnUnitKilled(&b);
  c.OnUnitKilled(&b);  // an empty list declares nothing more
  EXPECT_EQ(events, (std::vector<std::string>{"count 1", "count 0"}));
  runUntil(emptiedAt + 0.9);
  EXPECT_EQ(events.size(), 2u);
  runUntil(emptiedAt + 1.2);
  ASSERT_EQ(events.size(), 3u);
  // "win at " is 7 characters long, so the rest is the time. The tolerance of 0.03 leaves room for
  // a whole 0.02 s frame.
  EXPECT_NEAR(std::stod(events[2].substr(7)), emptiedAt + 1, 0.03);
  // The figures themselves are untouched.
  EXPECT_FALSE(a.destroyRequested());
}

TEST_F(ControllerTest, DyingOnALethalObjectLeavesTheSquadOnce) {
  tl::GameObject& figure = figureTemplate();
  game();
  UnitsController& c = controller(3, &figure, true, 0.1f, recordEvents());
  events.clear();
  tl::GameObject& wall = world.createObject("wall");
  wall.setLayer(UnitInterraction::kLethalLayer);
  // Far outside the scatter, which reaches only 0.44 from the origin at density 0.1, so no figure
  // meets the wall during the first frame.
  wall.transform().setPosition({0, 0, 50});
  wall.addComponent<tl::BoxCollider>();
  frames(1);
  touch(member(c, 1), wall);
  frames(1);  // destruction reports the death a second time
  EXPECT_EQ(events, std::vector<std::string>{"count 2"});
  EXPECT_EQ(c.UnitCount(), 2);
}

TEST_F(ControllerTest, KillAndDestroyRemovesDestroysAndNeverWins) {
  tl::GameObject& figure = figureTemplate();
  recordWin(game());
  UnitsController& c = controller(1, &figure, true, 0.1f, recordEvents());
  events.clear();
  frames(1);
  tl::GameObject& a = member(c, 0);
  // The destruction's own report finds the figure gone from the list already.
  c.OnUnitKilledAndDestroy(&a);
  c.OnUnitKilledAndDestroy(&a);
  EXPECT_TRUE(a.destroyRequested());
  // Runs well past the one-second delay after which an emptied list wins in the kill test, so a
  // win scheduled by this path would show up in events.
  runUntil(2);
  EXPECT_EQ(events, std::vector<std::string>{"count 0"});
}

TEST_F(ControllerTest, AWinStopsTheSquadAndLaterRecruitsWalkAgain) {
  tl::GameObject& figure = figureTemplate();
  GameManager& gm = game();
  UnitsController& c = controller(2, &figure, true, 0.1f);
  // A speed other than zero and other than the recruits' 2, so that the zero after the win and the
  // 2 of the late recruit can't be leftovers of this setting.
  setField(c, "speed", 3.0);
  setField(c, "direction", tl::Vector3{0, 0, 1});
  tl::GameObject& n = neutral(figure, true);
  frames(1);
  touch(member(c, 0), n);
  gm.Win();
  EXPECT_EQ(fieldValue(c, "speed"), tl::Value(0.0));
  for (int i = 0; i < c.UnitCount(); ++i) {
    EXPECT_EQ(member(c, i).getComponent<UnitMovement>()->CurrentWalkSpeed, 0);
    EXPECT_EQ(member(c, i).getComponent<tl::Animator>()->GetInteger("animation"), 100);
  }
  tl::GameObject& late = neutral(figure, true, {3, 0, 5});
  frames(1);
  touch(member(c, 0), late);
  // Recruits walk at 2 whatever the controller's own speed is, which the win has just set to 0.
  EXPECT_EQ(late.getComponent<UnitMovement>()->CurrentWalkSpeed, 2);
}

TEST_F(ControllerTest, ItsLookupDoesNotKeepItAcrossLoads) {
  tl::GameObject& figure = figureTemplate();
  UnitsController& c = controller(2, &figure);
  ASSERT_EQ(UnitsController::Instance(), &c);
  // Not being kept, the controller goes with its scene, and a newly loaded scene can bring its
  // own.
  EXPECT_FALSE(c.gameObject().kept());
}

TEST_F(ControllerTest, MovesItsOwnObjectAlongItsLocalAxes) {
  UnitsController& c = controller(0, nullptr, false);
  setField(c, "speed", 3.0);
  setField(c, "direction", tl::Vector3{0, 0, 1});
  // Turned by 90 degrees about y, the local forward axis points along world x, so one second at
  // speed 3 ends at x = 3 with z unchanged.
  c.transform().setEulerAngles({0, 90, 0});
  frames(50);
  EXPECT_NEAR(c.transform().position().x, 3, 0.01f);
  EXPECT_NEAR(c.transform().position().z, 0, 0.01f);
}

}  // namespace
}  // namespace squad_test
