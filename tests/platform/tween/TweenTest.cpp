/*
 * Checks single tweens: when they start, what they animate, how they turn, loop, end and report
 * their steps. Tests create tweens inside build(), whose frame does not advance them, then play
 * frames of 0.1 s, so ten frames complete a one-second tween. Many tests run a table of cases side
 * by side, one object per case at the same index, and compare each with a value worked out by hand
 * for that moment. The last test reads the names and integers of the enums instead and needs no
 * world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/tween/TweenSystem.h"
#include "platform/ui/Slider.h"
#include "tests/platform/tween/TweenFixture.h"

namespace tl::test {
namespace {

using TweenTest = TweenFixture;

TEST_F(TweenTest, StartsInTheFrameAfterItIsBuiltFromTheValueItThenHas) {
  TweenHandle h;
  build([&] {
    h = Tweens::moveX(t, 10, 1);  // the default ease, out-quad
    t.setPosition({2, 0, 0});     // moved after building, before the tween starts
  });
  // The building frame has run, yet the tween has not moved the cube.
  EXPECT_EQ(t.position().x, 2);
  EXPECT_TRUE(h.isPlaying());
  EXPECT_EQ(Tweens::activeCount(), 1);

  // Half the time of out-quad is 0.75 of the way: from 2 to 10 that makes 2 + 8 * 0.75 = 8.
  frames(5);
  EXPECT_NEAR(t.position().x, 2 + 8 * 0.75f, 1e-4f);
  // The last frame writes the exact target and the tween leaves the active list at once.
  frames(5);
  EXPECT_EQ(t.position().x, 10);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, EachBuilderAnimatesItsOwnProperty) {
  // Plain function pointers are enough because the lambdas capture nothing. Each case pairs a
  // builder with the property it should change.
  struct Case {
    const char* name;
    TweenHandle (*start)(Transform&);
    Vector3 (*read)(const Transform&);
    Vector3 halfway;
  };
  const Case cases[] = {
      {"move",
       [](Transform& x) {
         // A world target: the child starts at x = 10 because of its parent, so half way to 12 is
         // 11.
         return Tweens::move(x, {12, 2, 0}, 1);
       },
       [](const Transform& x) { return x.position(); },
       {11, 1, 0}},
      {"moveY",
       [](Transform& x) { return Tweens::moveY(x, 4, 1); },
       [](const Transform& x) { return x.position(); },
       {10, 2, 0}},
      {"localMove",
       [](Transform& x) {
         // A local target: the child starts at local zero, so the parent's offset plays no part.
         return Tweens::localMove(x, {2, 2, 2}, 1);
       },
       [](const Transform& x) { return x.localPosition(); },
       {1, 1, 1}},
      {"localMoveZ",
       [](Transform& x) { return Tweens::localMoveZ(x, 4, 1); },
       [](const Transform& x) { return x.localPosition(); },
       {0, 0, 2}},
      {"scale",
       [](Transform& x) { return Tweens::scale(x, 3.0f, 1); },
       [](const Transform& x) { return x.localScale(); },
       {2, 2, 2}},
      {"scale vector",
       [](Transform& x) {
         // Y already has its target of 1, so only X and Z should be seen to change.
         return Tweens::scale(x, Vector3{3, 1, 5}, 1);
       },
       [](const Transform& x) { return x.localScale(); },
       {2, 1, 3}},
      {"scaleX",
       [](Transform& x) { return Tweens::scaleX(x, 3, 1); },
       [](const Transform& x) { return x.localScale(); },
       {2, 1, 1}},
  };
  // Children of a moved parent, so that world and local positions differ.
  t.setPosition({10, 0, 0});
  std::vector<Transform*> targets;
  for (const auto& c : cases) targets.push_back(&world.createObject(c.name, &t).transform());
  build([&] {
    // Linear, so that 0.5 s is exactly half way for every property.
    for (std::size_t i = 0; i < std::size(cases); ++i)
      cases[i].start(*targets[i]).setEase(Ease::Linear);
  });
  frames(5);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    expectNear(cases[i].read(*targets[i]), cases[i].halfway, cases[i].name);

  // A one-axis tween leaves the other axes to whoever else moves them.
  targets[1]->setPosition({7, 1, 3});
  // At 0.6 s the tween writes y = 0.6 * 4 = 2.4 over the 1 just set, while x = 7 and z = 3 stay.
  frames(1);
  expectNear(targets[1]->position(), {7, 2.4f, 3}, "moveY");
}

TEST_F(TweenTest, RotateModes) {
  // The half-way angle is what tells the modes apart: 350 to 10 passes through 0 on the short way,
  // but through 350 - 170 = 180 on the long one. The end rotation is the same for both.
  struct Case {
    RotateMode mode;
    float fromY, toY;
    float halfwayY;  // linear ease
  };
  const Case cases[] = {
      {RotateMode::Fast, 350, 10, 0},             // +20 degrees, the short way
      {RotateMode::FastBeyond360, 350, 10, 180},  // -340 degrees, the whole Euler difference
      {RotateMode::Fast, 0, 190, 275},            // -170 degrees
      {RotateMode::Fast, 0, 720, 0},              // never beyond a full turn: no turn at all
  };
  std::vector<Transform*> targets;
  for (const auto& c : cases) {
    targets.push_back(&world.createObject("r").transform());
    // Set before the tween is built, so that the turn starts from this angle.
    targets.back()->setEulerAngles({0, c.fromY, 0});
  }
  build([&] {
    for (std::size_t i = 0; i < std::size(cases); ++i)
      Tweens::rotate(*targets[i], {0, cases[i].toY, 0}, 1, cases[i].mode).setEase(Ease::Linear);
  });
  frames(5);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    expectRotation(targets[i]->rotation(), {0, cases[i].halfwayY, 0}, "case " + std::to_string(i));
  frames(5);
  // Compared as rotations, so an end of 720 degrees matches a full stop at 0.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    expectRotation(targets[i]->rotation(), {0, cases[i].toY, 0}, "end " + std::to_string(i));
}

// Fast turns the rotation itself: every step lies on the shortest arc from the start to
// the target, also for a start pitched past 90 degrees (whose Euler angles read back as
// (180 - x, y + 180, z + 180)) and for turns about several axes at once.
TEST_F(TweenTest, FastTurnsStayOnTheShortestArcForAnyStart) {
  struct Case {
    Vector3 from, to;
  };
  const Case cases[] = {
      {{120, 0, 0}, {120, 30, 0}},    // pitched past 90: reads back as (60, 180, 180)
      {{100, 20, 10}, {80, -20, 0}},  // pitched, two other axes change as well
      {{0, 0, 0}, {40, 50, 30}},      // three axes at once
      {{-30, 170, 0}, {30, -170, 20}}, {{0, 350, 0}, {0, 10, 0}},  // through 0, the short way
  };
  std::vector<Transform*> targets;
  for (const auto& c : cases) {
    targets.push_back(&world.createObject("r").transform());
    targets.back()->setEulerAngles(c.from);
  }
  build([&] {
    for (std::size_t i = 0; i < std::size(cases); ++i)
      Tweens::rotate(*targets[i], cases[i].to, 1, RotateMode::Fast).setEase(Ease::Linear);
  });
  // Checks each frame and not just the middle and the end, since a path through Euler angles could
  // leave the arc in between.
  for (int frame = 1; frame <= 10; ++frame) {
    frames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Quaternion from = rot::euler(cases[i].from), to = rot::euler(cases[i].to);
      const Quaternion now = targets[i]->rotation();
      // The shortest angle between the two ends. For 350 to 10 it is 20 degrees, so frame 3 should
      // stand 6 degrees from the start and 14 from the target.
      const float whole = rot::angle(from, to);
      const std::string what = "case " + std::to_string(i) + " frame " + std::to_string(frame);
      // On the arc: the two parts add up to the whole, and the part done is the time done.
      EXPECT_NEAR(rot::angle(from, now) + rot::angle(now, to), whole, 0.1f) << what;
      EXPECT_NEAR(rot::angle(from, now), whole * frame / 10.0f, 0.1f) << what;
    }
  }
  for (std::size_t i = 0; i < std::size(cases); ++i)
    expectRotation(targets[i]->rotation(), cases[i].to, "end " + std::to_string(i));
}

// An ease that overshoots carries the turn past the target along the same arc, and
// incremental loops go on turning by the same amount.
TEST_F(TweenTest, FastTurnsOvershootAndRepeatAlongTheSameArc) {
  Transform& incremental = world.createObject("incremental").transform();
  build([&] {
    Tweens::rotate(incremental, {0, 40, 0}, 1)
        .setEase(Ease::Linear)
        .setLoops(3, LoopType::Incremental);
  });
  // One and a half loops of 40 degrees make 60; each loop starts from where the last one ended.
  frames(15);
  expectRotation(incremental.rotation(), {0, 60, 0}, "half way through the second loop");
  frames(15);
  expectRotation(incremental.rotation(), {0, 120, 0}, "after three loops");

  Transform& backed = world.createObject("backed").transform();
  build([&] { Tweens::rotate(backed, {0, 90, 0}, 1).setEase(Ease::OutBack); });
  // Keeps the largest yaw seen, as the overshoot is over again by the time the tween ends.
  float furthest = 0;
  for (int i = 0; i < 10; ++i) {
    frames(1);
    const Vector3 e = rot::eulerAngles(backed.rotation());
    // The whole rotation must equal a pure turn about the up axis by its own yaw, so any pitch or
    // roll on the way fails.
    EXPECT_NEAR(rot::angle(backed.rotation(), rot::angleAxis(e.y, vec::up)), 0, 0.05f);
    furthest = std::max(furthest, e.y);
  }
  // Out-back stands at about 1.088 half way through, which is about 98 degrees of the 90 asked
  // for.
  EXPECT_GT(furthest, 95);
  expectRotation(backed.rotation(), {0, 90, 0});
}

TEST_F(TweenTest, AxisAddModesTurnAboutWorldOrOwnAxes) {
  // Rolled on its side, the object's own Y axis no longer points up, so a turn about the world's Y
  // and one about its own Y give different results.
  const Quaternion rolled = rot::euler({0, 0, 90});
  Transform& globalAxes = world.createObject("world").transform();
  Transform& local = world.createObject("local").transform();
  globalAxes.setRotation(rolled);
  local.setRotation(rolled);
  build([&] {
    Tweens::rotate(globalAxes, {0, 90, 0}, 1, RotateMode::WorldAxisAdd).setEase(Ease::Linear);
    Tweens::localRotate(local, {0, 90, 0}, 1, RotateMode::LocalAxisAdd).setEase(Ease::Linear);
  });
  frames(5);
  // A world-axis turn is multiplied on the left of the start rotation, an own-axis turn on the
  // right.
  EXPECT_LT(rot::angle(globalAxes.rotation(), rot::angleAxis(45, vec::up) * rolled), 0.05f);
  EXPECT_LT(rot::angle(local.rotation(), rolled * rot::angleAxis(45, vec::up)), 0.05f);
  frames(5);
  EXPECT_LT(rot::angle(globalAxes.rotation(), rot::angleAxis(90, vec::up) * rolled), 0.05f);
  EXPECT_LT(rot::angle(local.rotation(), rolled * rot::angleAxis(90, vec::up)), 0.05f);
  // Makes sure the two modes really ended apart; if they agreed, the checks above could not tell
  // them from each other.
  EXPECT_GT(rot::angle(globalAxes.rotation(), local.rotation()), 10);
}

TEST_F(TweenTest, Loops) {
  // 1.2 s is 0.2 into the second pass: restart gives 0.2, yoyo 1 - 0.2 = 0.8, and incremental 1 +
  // 0.2.
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    Ease ease;
    float at1_2;  // x after 1.2 s of a 0 -> 1 move lasting 1 s
    float atEnd;  // after 2 s
  };
  const Case cases[] = {
      {"restart", 2, LoopType::Restart, Ease::Linear, 0.2f, 1},
      {"yoyo", 2, LoopType::Yoyo, Ease::Linear, 0.8f, 0},
      // The way back plays the curve backwards in time: in-quad at 0.8.
      {"yoyo in-quad", 2, LoopType::Yoyo, Ease::InQuad, 0.64f, 0},
      {"incremental", 2, LoopType::Incremental, Ease::Linear, 1.2f, 2},
      {"endless yoyo", -1, LoopType::Yoyo, Ease::Linear, 0.8f, 0},
  };
  std::vector<Transform*> targets;
  // Filled in the order of the cases, so an index means the same case in both vectors.
  std::vector<TweenHandle> handles;
  for (const auto& c : cases) targets.push_back(&world.createObject(c.name).transform());
  build([&] {
    for (std::size_t i = 0; i < std::size(cases); ++i)
      handles.push_back(Tweens::moveX(*targets[i], 1, 1)
                            .setEase(cases[i].ease)
                            .setLoops(cases[i].loops, cases[i].type));
  });
  frames(12);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(targets[i]->position().x, cases[i].at1_2, 1e-4f) << cases[i].name;
  // Ends exactly at 2 s, where the endless yoyo also stands at 0 but, unlike the others, has to
  // stay active.
  frames(8);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(targets[i]->position().x, cases[i].atEnd, 1e-4f) << cases[i].name;
  EXPECT_FALSE(handles[0].isActive());
  EXPECT_TRUE(handles[4].isActive());  // endless
}

TEST_F(TweenTest, KillLeavesTheValueWhereItStandsOrJumpsToTheEnd) {
  Transform& other = world.createObject("other").transform();
  TweenHandle leave, finish;
  int completions = 0;
  build([&] {
    leave = Tweens::moveX(t, 1, 1).setEase(Ease::Linear);
    finish =
        Tweens::moveX(other, 1, 1).setLoops(2, LoopType::Yoyo).onComplete([&] { ++completions; });
  });
  frames(5);
  // A plain kill keeps the value reached so far; with true, the tween jumps to the end of all its
  // loops and runs onComplete.
  leave.kill();
  finish.kill(true);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
  EXPECT_EQ(other.position().x, 0);  // a two-loop yoyo ends where it began
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(leave.isActive());
  EXPECT_FALSE(finish.isActive());
  // Further frames must neither move the cube nor complete the killed tween a second time.
  frames(5);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
  EXPECT_EQ(completions, 1);

  // By target: every tween on the object or one of its components.
  build([&] {
    Tweens::moveY(t, 3, 1);
    Tweens::scale(t, 2.0f, 1);
    Tweens::moveY(other, 3, 1);
  });
  // These tweens were built in the frame just run and have not stepped yet, but completing them
  // still puts the end value in place. Two of the three belong to this object; the one on the
  // other object stays active.
  EXPECT_EQ(Tweens::kill(object, true), 2);
  EXPECT_EQ(t.position().y, 3);
  EXPECT_EQ(Tweens::activeCount(), 1);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
  GameObject& doomed = world.createObject("doomed");
  // Serves here only as a component that can be destroyed by itself, while its object lives on.
  auto& component = world.createObject("owner").addComponent<TweenHook>();
  int sets = 0;
  TweenHandle onObject, onComponent;
  build([&] {
    onObject = Tweens::move(doomed.transform(), {5, 5, 5}, 1);
    // The last argument ties the tween to the component. Without it, nothing in the two lambdas
    // would tell the tween whose life it depends on.
    onComponent = Tweens::to([] { return 0.0f; }, [&](float) { ++sets; }, 1, 1, component.handle());
  });
  frames(2);
  Destroy(doomed);
  Destroy(component);
  frames(1);  // destruction happens at the end of this frame
  // Taken after the destruction, so any later call of the setter shows as a difference.
  const int setsBefore = sets;
  EXPECT_FALSE(onObject.isActive());
  EXPECT_FALSE(onComponent.isActive());
  frames(10);  // a touch of the freed transform would show under the sanitizers
  EXPECT_EQ(sets, setsBefore);
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, ASliderTweenRaisesTheValueChangedEventEachStep) {
  auto& slider = world.createObject("slider").addComponent<Slider>();
  std::vector<float> heard;
  slider.valueChanged.subscribe([&](float v) { heard.push_back(v); });
  build([&] { Tweens::sliderValue(slider, 1, 0.5f).setEase(Ease::Linear); });
  // Five frames of 0.1 s fill the 0.5 s, a fifth of the range each. The sixth shows that a
  // finished tween raises no further event.
  frames(6);
  const std::vector<float> expected = {0.2f, 0.4f, 0.6f, 0.8f, 1};
  // Stops the test on a wrong count, as the loop below indexes both vectors.
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heard[i], expected[i], 1e-4f);
  EXPECT_EQ(slider.value(), 1);
}

TEST_F(TweenTest, RelativeTargetsAreFixedWhenTheTweenIsBuilt) {
  // The target is 0 + 2 on Y, read at build. The later move to x = 5 becomes the start, so the
  // cube travels from (5, 0, 0) to (0, 2, 0) and is at (2.5, 1, 0) half way.
  build([&] {
    Tweens::move(t, {0, 2, 0}, 1).setEase(Ease::Linear).setRelative();
    t.setPosition({5, 0, 0});  // moves the start, not the end
  });
  frames(5);
  expectNear(t.position(), {2.5f, 1, 0});
  frames(5);
  expectNear(t.position(), {0, 2, 0});

  // A relative turn goes the whole way, past a full turn if asked.
  build([&] { Tweens::rotate(t, {0, 450, 0}, 1).setEase(Ease::Linear).setRelative(); });
  // Half of 450 is 225. Taken the short way, the turn would be only 90 degrees and stand at 45
  // here.
  frames(5);
  expectRotation(t.rotation(), {0, 225, 0});
}

TEST_F(TweenTest, UpdateTypesAdvanceInTheirPhases) {
  // One log per update type; each step adds the phase in which it ran.
  std::vector<std::string> normal, late, fixed, manual, sequenced;
  float fixedValue = 0, manualValue = 0;
  TweenHandle manualTween;
  const auto stepper = [&](std::vector<std::string>& log, float* value, UpdateType type) {
    return Tweens::to([] { return 0.0f; },
                      [value](float v) {
                        // The pointer is captured by copy because the parameter is gone by the
                        // time the tween steps. Null means that the caller does not want the
                        // value.
                        if (value) *value = v;
                      },
                      1, 1)
        .setEase(Ease::Linear)
        .setUpdate(type)
        .onUpdate([&] { log.push_back(hook.phase()); });
  };
  build([&] {
    stepper(normal, nullptr, UpdateType::Normal);
    stepper(late, nullptr, UpdateType::Late);
    stepper(fixed, &fixedValue, UpdateType::Fixed);
    manualTween = stepper(manual, &manualValue, UpdateType::Manual);
    // The step itself names no update type: the one set on the sequence decides when it advances.
    Tweens::sequence()
        .append(Tweens::to([] { return 0.0f; }, [](float) {}, 1, 1).onUpdate([&] {
          sequenced.push_back(hook.phase());
        }))
        .setUpdate(UpdateType::Fixed);
  });
  // No log has an entry yet, as the building frame advances nothing.
  EXPECT_TRUE(normal.empty() && late.empty() && fixed.empty() && sequenced.empty());
  frames(1);
  // Exactly one step in the frame, taken before the hook's LateUpdate has set its flag; the late
  // tween steps after it.
  EXPECT_EQ(normal, std::vector<std::string>{"normal"});
  EXPECT_EQ(late, std::vector<std::string>{"late"});
  // The number of 0.02 s steps that fit in a 0.1 s frame depends on rounding, so the checks below
  // use the count seen, not a fixed five.
  ASSERT_FALSE(fixed.empty());
  EXPECT_EQ(fixed, std::vector<std::string>(fixed.size(), "fixed"));
  EXPECT_NEAR(fixedValue, 0.02f * static_cast<float>(fixed.size()), 1e-4f);
  // As many entries as the plain fixed tween: the sequence advanced once in each fixed step.
  EXPECT_EQ(sequenced, std::vector<std::string>(fixed.size(), "fixed"));
  EXPECT_TRUE(manual.empty());

  // Advances at once, outside a frame, by the seconds given: 0.25 of a linear one-second tween is
  // 0.25.
  manualTween.manualUpdate(0.25f);
  EXPECT_NEAR(manualValue, 0.25f, 1e-5f);
  EXPECT_EQ(manual.size(), 1u);
}

// Pins the integers behind the names: data that stores either form would change its meaning if an
// enum were reordered.
TEST(TweenEnumsTest, LevelDataNamesAndIntegers) {
  const EnumDesc& ease = enumDesc<Ease>();
  // With values counted from 0, this size also makes 37 the last ease.
  ASSERT_EQ(ease.items.size(), static_cast<std::size_t>(easeCount));
  EXPECT_EQ(ease.find("unset")->value, 0);
  EXPECT_EQ(ease.find("in-back")->value, 26);
  EXPECT_EQ(ease.find("internal-custom")->value, 37);
  EXPECT_EQ(enumDesc<RotateMode>().find("fast-beyond-360")->value, 1);
  EXPECT_EQ(enumDesc<RotateMode>().find("local-axis-add")->value, 3);
  EXPECT_EQ(enumDesc<LoopType>().find("incremental")->value, 2);
  EXPECT_EQ(enumDesc<UpdateType>().find("fixed")->value, 2);
  EXPECT_EQ(enumDesc<UpdateType>().find("manual")->value, 3);
}

}  // namespace
}  // namespace tl::test
