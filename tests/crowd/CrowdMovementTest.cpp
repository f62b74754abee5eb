// The crowd's physics step: running, following the slider, the pull, losing and winning.
#include <climits>
#include <cmath>

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowd_test {
namespace {

using CrowdMovement = CrowdTest;

// A slider value and the x where the crowd settles: (value - 0.5) times the _horizontalOffset of
// 6, so 0 gives -3 and 1 gives 3.
struct SliderCase {
  float value;
  float expectedX;
};

TEST_F(CrowdMovement, RunsForwardAndFollowsTheSliderSideways) {
  const tl::GameObject& tpl = unitTemplate();
  for (const SliderCase c : {SliderCase{0.0f, -3.0f}, SliderCase{1.0f, 3.0f}}) {
    SCOPED_TRACE(c.value);
    auto& slider = world.createObject("Slider").addComponent<tl::Slider>();
    // Starting at 0.5 makes the later setValue a real change in both cases.
    slider.setValueWithoutNotify(0.5f);
    auto& crowd = formation([&](UnitFormation& f) {
      f.moveForwardSpeed = 5;
      f.unitSpeed = 25;
      f._slider = &slider;
      f._horizontalOffset = 6;
      f._speed = 3;
    });
    tl::Rigidbody& unit = addUnit(crowd, tpl, {0, 0, 0});
    slider.setValue(c.value);
    // No frame has run yet, so the crowd takes the value over inside setValue.
    EXPECT_EQ(crowd._sliderPosition, c.value);
    // The sideways factor is 0.02 x 3 = 0.06 per step, so after 190 steps hardly any of the gap is
    // left and the last 10 frames measure the forward run alone.
    frames(190);
    const float zBefore = crowd.transform().position().z;
    frames(10);

    const tl::Vector3 at = crowd.transform().position();
    // Along its own forward, +z, at 5 per second (the sideways slerp about the origin adds
    // a little while it still turns).
    EXPECT_GE(at.z, 200 * 0.02f * 5);
    EXPECT_NEAR(at.z - zBefore, 10 * 0.02f * 5, 1e-3f);
    EXPECT_NEAR(at.x, c.expectedX, 0.02f);
    // The unit keeps up with its formation.
    EXPECT_NEAR(unit.transform().position().x, at.x, 0.3f);
    EXPECT_NEAR(unit.transform().position().z, at.z, 0.3f);
    // Destroyed objects go at the end of a frame, so one more frame clears this crowd and slider
    // before the next case builds its own.
    tl::Destroy(crowd.gameObject());
    tl::Destroy(slider.gameObject());
    frames(1);
  }
}

TEST_F(CrowdMovement, PullIsProportionalToTheDistanceFromTheCentre) {
  // 2 units away, unitSpeed 25, step 0.02 s: 1 unit per second; twice as far, twice as fast.
  for (const float distance : {2.0f, 4.0f}) {
    SCOPED_TRACE(distance);
    auto& crowd = formation([](UnitFormation& f) { f.unitSpeed = 25; });
    tl::Rigidbody& unit = addUnit(crowd, unitTemplate(), {distance, 0, 0});
    frames(1);
    EXPECT_NEAR(unit.velocity().x, -distance / 2, 1e-4f);
    EXPECT_NEAR(unit.velocity().y, 0, 1e-6f);
    EXPECT_NEAR(unit.velocity().z, 0, 1e-4f);
    // These are single fields of the crowd, so one listed unit leaves no doubt whose values they
    // hold. At distance 2 the unit moves 0.02 in this step, more than the tolerance, so the
    // distance is the one from before the move.
    EXPECT_NEAR(crowd.distanceToCenter, distance, 1e-4f);
    EXPECT_NEAR(crowd.direction.x, -1, 1e-5f);
    tl::Destroy(crowd.gameObject());
    frames(1);
  }
}

TEST_F(CrowdMovement, WhileEngagedTheCrowdNeitherRunsNorFollowsTheSlider) {
  auto& crowd = formation([](UnitFormation& f) {
    f.moveForwardSpeed = 5;
    f._horizontalOffset = 6;
    f._speed = 3;
  });
  // An empty crowd would lose on each step and have its forward speed set to 0, which would spoil
  // the run checked at the end.
  addUnit(crowd, unitTemplate(), {0, 0, 0});
  crowd._sliderPosition = 1;      // the slider asks for x = 3
  manager->CAN_INTERACT = false;  // as engaging does
  frames(20);
  EXPECT_EQ(crowd.transform().position(), tl::Vector3(0, 0, 0));
  manager->CAN_INTERACT = true;
  frames(1);
  EXPECT_GT(crowd.transform().position().x, 0.01f);
  // One step of running adds 0.02 x 5 = 0.1, just over the bound.
  EXPECT_GT(crowd.transform().position().z, 0.09f);
}

TEST_F(CrowdMovement, WhileEngagedThePullGrowsWithTheDistanceFromTheFormationNotTheTarget) {
  // unitSpeedInFight 25 and a step of 0.02 s: half the distance from the formation's own
  // position per second, along the flattened direction to the target far off along +x.
  for (const float distance : {2.0f, 4.0f}) {
    SCOPED_TRACE(distance);
    auto& crowd = formation([](UnitFormation& f) { f.unitSpeedInFight = 25; });
    tl::Rigidbody& unit = addUnit(crowd, unitTemplate(), {0, 0, distance});
    tl::GameObject& target = world.createObject("Target");
    // For distance 2 the target is about 10.2 from the unit, so a pull based on that distance
    // would give about 5.1 per second instead of 1.
    target.transform().setPosition({10, 0, 0});
    // The target and the flag are set by hand, so the test needs no enemy for detection to find.
    crowd._target = &target.transform();
    manager->CAN_INTERACT = false;
    frames(1);
    // From the unit at (0, 0, distance) to the target at (10, 0, 0); only the direction comes from
    // the target, the speed is distance / 2.
    const tl::Vector3 towards = tl::vec::normalized(tl::Vector3{10, 0, -distance});
    const tl::Vector3 v = unit.velocity();
    EXPECT_NEAR(v.x, towards.x * distance / 2, 1e-4f);
    EXPECT_NEAR(v.z, towards.z * distance / 2, 1e-4f);
    EXPECT_NEAR(crowd.distanceToCenter, distance, 1e-4f);
    tl::Destroy(crowd.gameObject());
    tl::Destroy(target);
    // The manager is shared by both cases, so the flag must be put back before the next crowd is
    // built.
    manager->CAN_INTERACT = true;
    frames(1);
  }
}

TEST_F(CrowdMovement, ACrowdTurnedAQuarterRunsAlongItsOwnForward) {
  auto& crowd = formation([](UnitFormation& f) {
    f.moveForwardSpeed = 5;
    f._speed = 0;  // no sideways pull, which would draw x back to the track's middle
  });
  crowd.transform().setRotation(tl::rot::euler({0, 90, 0}));  // forward is now +x
  addUnit(crowd, unitTemplate(), {0, 0, 0});
  frames(10);
  const tl::Vector3 at = crowd.transform().position();
  EXPECT_NEAR(at.x, 10 * 0.02f * 5, 1e-4f);
  EXPECT_NEAR(at.z, 0, 1e-4f);
}

TEST_F(CrowdMovement, TheSidewaysMoveIsASlerpAboutTheOriginNotAStraightLine) {
  // From (0, 0, 10) towards (3, 0, 10) with factor 0.02 x 25 = 0.5: the direction turns
  // half way, the length goes half way from 10 to the goal's.
  auto& crowd = formation([](UnitFormation& f) {
    f._horizontalOffset = 6;
    f._speed = 25;
  });
  crowd.transform().setPosition({0, 0, 10});
  addUnit(crowd, unitTemplate(), {0, 0, 10});
  crowd._sliderPosition = 1;
  frames(1);
  // In numbers: the angle is about 0.146 rad and the length about 10.22, which puts the crowd near
  // (1.484, 0, 10.112). A straight line would give (1.5, 0, 10).
  const float half = std::atan2(3.0f, 10.0f) / 2;
  const float length = (10 + std::sqrt(109.0f)) / 2;
  const tl::Vector3 at = crowd.transform().position();
  EXPECT_NEAR(at.x, length * std::sin(half), 1e-4f);
  EXPECT_NEAR(at.z, length * std::cos(half), 1e-4f);  // a lerp would leave z at 10
}

TEST_F(CrowdMovement, UnitsFaceTheIdentityWithoutATargetAndTurnTowardsOne) {
  auto& crowd = formation([](UnitFormation& f) { f.unitSpeedInFight = 1; });
  tl::Rigidbody& unit = addUnit(crowd, unitTemplate(), {0, 0, 0});
  unit.transform().setRotation(tl::rot::euler({0, 90, 0}));
  frames(1);
  // A quaternion and its negative are the same rotation, so w may be 1 or -1 for the identity. One
  // step is enough: without a target the turn back is not gradual.
  EXPECT_NEAR(std::abs(unit.transform().rotation().w), 1, 1e-5f);

  tl::GameObject& target = world.createObject("Target");
  target.transform().setPosition({10, 0, 0});
  crowd._target = &target.transform();
  manager->CAN_INTERACT = false;  // as engaging would
  frames(100);
  // Turned to look along +x, the direction of the target.
  const tl::Vector3 facing = unit.transform().forward();
  // Above 0.99 means within about 8 degrees of +x.
  EXPECT_GT(facing.x, 0.99f);
  EXPECT_NEAR(crowd._direction.x, 1, 0.05f);
}

TEST_F(CrowdMovement, AnEmptyCrowdLosesOnEveryStep) {
  auto& crowd = formation([](UnitFormation& f) { f.moveForwardSpeed = 3; });
  // Enabling the formation has already copied moveForwardSpeed here, so the 0 after the frames
  // comes from losing.
  EXPECT_EQ(crowd.currentForwardSpeed, 3);
  frames(5);
  // One loss for each physics step: the event is raised again while the crowd stays empty.
  EXPECT_EQ(loses, 5);
  EXPECT_EQ(crowd.currentForwardSpeed, 0);
  EXPECT_EQ(log.count("<color=#f00>> GAME MANAGER --> LOSE </color>"), 5);
}

TEST_F(CrowdMovement,
       UnitsDestroyedInOneFrameAreDroppedAtTheNextStepAndTheCrowdLosesAtTheOneAfter) {
  auto& label = world.createObject("Count").addComponent<tl::Text>();
  auto& hpLabel = world.createObject("Hp").addComponent<tl::Text>();
  auto& crowd = formation([&](UnitFormation& f) {
    f._unitCountPresenter = &label;
    f._unitHpCountPresenter = &hpLabel;
  });
  addUnits(crowd, unitTemplate(0, 3), 4);
  frames(1);
  EXPECT_EQ(label.text(), "4");
  // Four units with 3 hit points each.
  EXPECT_EQ(hpLabel.text(), "12");
  EXPECT_FLOAT_EQ(crowd._detectionRadius, 2);

  // Destroy only marks the units. The first step below still sees them, the second drops them from
  // the list, and the third finds the list empty.
  for (auto& unit : crowd.units) tl::Destroy(unit->gameObject());
  EXPECT_EQ(crowd.UnitCount(), 4);  // still listed until the next step
  frames(1);                        // the units are freed at the end of this frame
  EXPECT_EQ(crowd.UnitCount(), 4);
  frames(1);
  EXPECT_EQ(crowd.UnitCount(), 0);
  EXPECT_EQ(label.text(), "0");
  EXPECT_FLOAT_EQ(crowd._detectionRadius, 0);
  // The step that empties the list does not lose, because its check for an empty crowd comes
  // before the dead units are dropped.
  EXPECT_EQ(loses, 0);
  frames(1);
  EXPECT_EQ(loses, 1);
}

TEST_F(CrowdMovement, DetectionRadiusIsTheRootOfTheCountOverTheDivisor) {
  auto& crowd = formation([](UnitFormation& f) { f._detectionRadiusDividion = 2; });
  addUnits(crowd, unitTemplate(), 16);
  // The radius is worked out during a step, so it is still 0 before the first one, even with 16
  // units listed.
  EXPECT_FLOAT_EQ(crowd._detectionRadius, 0);
  frames(1);
  // sqrt(16) / 2 = 2; dividing inside the root would give about 2.83.
  EXPECT_FLOAT_EQ(crowd._detectionRadius, 2);
}

TEST_F(CrowdMovement, WinningIdlesTheUnitsAndStopsEveryPass) {
  auto& crowd = formation([](UnitFormation& f) {
    f.moveForwardSpeed = 5;
    f.unitSpeed = 25;
  });
  // Units off the centre are being pulled when the level is won, so a pull that went on would show
  // in their positions.
  addUnits(crowd, unitTemplate(), 4, 1.0f);
  frames(3);
  // A non-zero animation makes sure that the 0 found below was set by Win.
  for (auto& unit : crowd.units) unit->getComponent<UnitAnimation>()->StartAnimation(7);
  manager->Win();
  // Checked before another frame runs: Win reaches the units within the call itself.
  for (auto& unit : crowd.units) {
    EXPECT_TRUE(unit->isKinematic());
    EXPECT_EQ(unit->getComponent<UnitAnimation>()->currentIndex, 0);
    EXPECT_EQ(unit->getComponent<tl::Animator>()->GetInteger("animation"), 0);
  }
  const tl::Vector3 crowdAt = crowd.transform().position();
  const tl::Vector3 unitAt = crowd.units[0]->transform().position();
  frames(10);
  EXPECT_EQ(crowd.transform().position(), crowdAt);
  EXPECT_NEAR(tl::vec::distance(crowd.units[0]->transform().position(), unitAt), 0, 1e-5f);
}

TEST_F(CrowdMovement, RemoveUnitAndRemoveTakeOutFirstOccurrencesOnly) {
  auto& crowd = formation();
  const tl::GameObject& tpl = unitTemplate();
  tl::Rigidbody& a = addUnit(crowd, tpl, {0, 0, 0});
  tl::Rigidbody& b = addUnit(crowd, tpl, {1, 0, 0});
  tl::Rigidbody& c = addUnit(crowd, tpl, {2, 0, 0});
  crowd.units.emplace_back(&a);  // listed twice
  // The list goes from a, b, c, a to b, c, a: the later entry for the same body stays.
  crowd.RemoveUnit(&a);
  ASSERT_EQ(crowd.UnitCount(), 3);
  EXPECT_TRUE(crowd.units[0] == &b);
  EXPECT_TRUE(crowd.units[2] == &a);
  // Null matches no entry here and leaves the list as it was.
  crowd.RemoveUnit(nullptr);
  EXPECT_EQ(crowd.UnitCount(), 3);

  // Units are named by their UnitLevel and need not be in list order: c comes before a here, and b
  // remains.
  crowd.Remove({c.getComponent<UnitLevel>(), a.getComponent<UnitLevel>()});
  ASSERT_EQ(crowd.UnitCount(), 1);
  EXPECT_TRUE(crowd.units[0] == &b);
}

TEST_F(CrowdMovement, TheHitPointLabelSaturatesInsteadOfOverflowing) {
  auto& hpLabel = world.createObject("Hp").addComponent<tl::Text>();
  auto& crowd = formation([&](UnitFormation& f) { f._unitHpCountPresenter = &hpLabel; });
  addUnits(crowd, unitTemplate(0, INT_MAX), 2);
  // The true sum, 4294967294, does not fit an int, so the label stops at INT_MAX.
  frames(1);
  EXPECT_EQ(hpLabel.text(), "2147483647");
}

TEST_F(CrowdMovement, TheHitPointLabelFollowsTheCrowdThroughRemovalsAndHits) {
  auto& hpLabel = world.createObject("Hp").addComponent<tl::Text>();
  auto& crowd = formation([&](UnitFormation& f) { f._unitHpCountPresenter = &hpLabel; });
  tl::Rigidbody& first = addUnit(crowd, unitTemplate(0, 1), {0, 0, 0});
  addUnit(crowd, unitTemplate(0, 2), {1, 0, 0});
  tl::Rigidbody& third = addUnit(crowd, unitTemplate(0, 3), {2, 0, 0});
  frames(1);
  EXPECT_EQ(hpLabel.text(), "6");
  // This only takes the unit off the list; its object lives on, which lets the test list it again
  // below.
  crowd.RemoveUnit(&first);
  frames(1);
  EXPECT_EQ(hpLabel.text(), "5");
  third.getComponent<UnitHp>()->ReduceHp(2);
  // A hit and a returning unit in the same step must both count: 5 - 2 + 1 = 4.
  crowd.units.emplace_back(&first);
  frames(1);
  EXPECT_EQ(hpLabel.text(), "4");
}

}  // namespace
}  // namespace crowd_test
