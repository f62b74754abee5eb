// The runner driven in-process, frame by frame: when input actions land, what they do,
// and how a run ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Outcomes.h"
#include "platform/core/World.h"
#include "platform/data/Project.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/data/RunnerFixture.h"

namespace tl::test {

// Announces an outcome in its frame step from frame `fromFrame` on, `times` times.
class TestOutcomeAnnouncer : public Component {
  TL_COMPONENT(TestOutcomeAnnouncer)
 public:
  std::string outcome = "win";
  int fromFrame = 0;
  // Counts down as outcomes are announced, so it holds what is left, not the total.
  int times = 1;
  // Announces at most once per frame: with fromFrame 3 and times 4, that is frames 3, 4, 5 and 6.
  void Update() override {
    if (Time::frameCount() >= fromFrame && times > 0) {
      --times;
      Outcomes::announce(outcome);
    }
  }
};

// These names are the keys the scenes below use to set the fields, so a renamed key must be
// changed there too.
TL_DESCRIBE(TestOutcomeAnnouncer) {
  d.summary("test only: announces an outcome");
  d.field("outcome", &TestOutcomeAnnouncer::outcome);
  d.field("fromFrame", &TestOutcomeAnnouncer::fromFrame);
  d.field("times", &TestOutcomeAnnouncer::times);
}

// Kept outside the unnamed namespace below, which would give it internal linkage.
void registerRunnerTestTypes(TypeRegistry& types) {
  registerTypes<TestOutcomeAnnouncer>(types);
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Returns the live component, so callers can subscribe to it or read it after the run. The id must
// belong to an object that has a T, since both results are dereferenced. T has to be named in the
// call because no argument reveals it.
template <class T>
T& find(Runner& runner, const std::string& id) {
  GameObject* o = runner.project().findById(runner.world(), id);
  EXPECT_NE(o, nullptr) << id;
  return *o->getComponent<T>();
}

// `at` and `over` are in seconds. firstFrame is at * fps, and `changes` is over * fps but at least
// 1: 0.5 s and 0.2 s at 60 fps give frame 30 and 12 changes.
struct DragCase {
  double at, over, fps;
  int firstFrame, changes;
};

// RunnerTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RunnerDragTest : public RunnerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(RunnerDragTest, ChangesTheValueOncePerFrameAndEndsExactlyOnTarget) {
  const DragCase c = GetParam();
  // Has to be set before start(), which builds the Runner from the options.
  options.fps = c.fps;
  start(kUiObjects, R"({"at": )" + std::to_string(c.at) +
                        R"(, "slider": "slider", "to": 0.3, "over": )" + std::to_string(c.over) +
                        "}");
  Slider& slider = find<Slider>(*runner, "slider");
  std::vector<std::pair<int, float>> changes;
  // Inside a step, frame() is the number of the frame being run; once step() returns it has moved
  // on by one.
  slider.valueChanged.subscribe([&](float v) { changes.emplace_back(runner->frame(), v); });
  while (runner->step()) {
  }
  // Stops here on a wrong count, because the loop and changes.back() rely on it.
  ASSERT_EQ(static_cast<int>(changes.size()), c.changes);
  for (int i = 0; i < c.changes; ++i) {
    EXPECT_EQ(changes[i].first, c.firstFrame + i) << "change " << i;
    if (i > 0) {
      // The slider starts at 0.9 and is dragged down to 0.3, so each value must be below the one
      // before.
      EXPECT_LT(changes[i].second, changes[i - 1].second) << "change " << i;
    }
  }
  // Compared exactly, not within a tolerance: the last change must land on the target itself,
  // without a rounding error left over from the steps.
  EXPECT_EQ(changes.back().second, 0.3f);
  EXPECT_EQ(slider.value(), 0.3f);
}

// A drag with no duration still makes one change. std::to_string writes six decimals, so 1/60
// reaches the script as 0.016667, slightly more than a frame, and must still count as one.
INSTANTIATE_TEST_SUITE_P(Drags, RunnerDragTest,
                         ::testing::Values(DragCase{0.5, 0.2, 60, 30, 12},
                                           DragCase{0.5, 0.2, 30, 15, 6},
                                           DragCase{0.5, 0, 60, 30, 1},
                                           DragCase{0.1, 0.05, 60, 6, 3},
                                           DragCase{0, 1.0 / 60, 60, 0, 1}));

struct StartCase {
  double at, fps;
  int frame;
};

class RunnerStartTest : public RunnerTest, public ::testing::WithParamInterface<StartCase> {};

// An action starts in the first frame whose start time is at or past its time, with no
// frame lost to binary rounding of decimal times.
TEST_P(RunnerStartTest, ActionStartsInTheFirstFrameAtOrPastItsTime) {
  const StartCase c = GetParam();
  options.fps = c.fps;
  start(kUiObjects, R"({"at": )" + std::to_string(c.at) + R"(, "click": "button"})");
  std::vector<int> clicks;
  find<Button>(*runner, "button").clicked.subscribe([&] { clicks.push_back(runner->frame()); });
  while (runner->step()) {
  }
  // One entry also shows that the click isn't repeated in later frames.
  EXPECT_THAT(clicks, ElementsAre(c.frame));
  EXPECT_EQ(find<Text>(*runner, "status").text(), "clicked");
}

// 0.105 s at 60 fps is 6.3 frames, so the click waits for frame 7; the other times fall on whole
// frames, such as 0.7 s at 30 fps on frame 21.
INSTANTIATE_TEST_SUITE_P(Times, RunnerStartTest,
                         ::testing::Values(StartCase{0, 60, 0}, StartCase{0.1, 60, 6},
                                           StartCase{0.105, 60, 7}, StartCase{0.7, 30, 21},
                                           StartCase{1.0, 50, 50}, StartCase{0.3, 10, 3}));

// Escape goes down at 0.5 * 60 = frame 30 and stays for 0.1 * 60 = 6 frames, so 35 is the last.
// Keys are polled between steps, when frame() is already one ahead, hence the minus one.
TEST_F(RunnerTest, KeyIsHeldForItsHoldTimeThenLetGo) {
  start(kUiObjects, R"({"at": 0.5, "key": "Escape", "hold": 0.1},
                       {"at": 1.0, "key": "Space"})");
  std::vector<int> escape, space;
  while (runner->step()) {
    // The input of frame n holds during all of frame n.
    if (runner->world().keyHeld("Escape")) escape.push_back(runner->frame() - 1);
    if (runner->world().keyHeld("Space")) space.push_back(runner->frame() - 1);
  }
  EXPECT_THAT(escape, ElementsAre(30, 31, 32, 33, 34, 35));
  EXPECT_THAT(space, ElementsAre(60));  // no hold: down for one frame
}

// The label starts without a text, so "released" can come only from the slider's onRelease list.
TEST_F(RunnerTest, ReleaseEndsTheDragAndRunsOnRelease) {
  start(R"({"id": "slider", "components": [{"component": "Slider", "value": 0, "onRelease": [
             {"target": {"ref": "status", "component": "Text"}, "method": "SetText",
              "args": ["released"]}]}]},
           {"id": "status", "components": [{"component": "Text"}]})",
        R"({"at": 0, "slider": "slider", "to": 1, "over": 1},
           {"at": 0.5, "release": "slider"})");
  while (runner->step()) {
  }
  EXPECT_EQ(find<Text>(*runner, "status").text(), "released");
  // Frames 0..30 moved the value (drags step before the frame's new actions); the lifted
  // finger moved it no further.
  EXPECT_FLOAT_EQ(find<Slider>(*runner, "slider").value(), 31.0f / 60);
}

TEST_F(RunnerTest, CallRunsAnEventListEntryOnce) {
  start(kUiObjects, R"({"at": 0.25, "call": {"target": {"ref": "status", "component": "Text"},
                                             "method": "SetText", "args": ["called"]}})");
  // The first step runs frame 0, well before the call at 0.25 s, which is frame 15, so the text is
  // unchanged.
  runner->step();
  EXPECT_EQ(find<Text>(*runner, "status").text(), "ready");
  while (runner->step()) {
  }
  EXPECT_EQ(find<Text>(*runner, "status").text(), "called");
}

TEST_F(RunnerTest, ActionsThatCannotBeDoneWarnAndTheRunGoesOn) {
  // Set up before the run so that it catches the warnings the steps log.
  CaptureLog log;
  // The "Explode" call names no component type, so it passes the check at loading and fails only
  // when it is run. The valid click comes last to show that the failures before it stop nothing.
  start(kUiObjects, R"({"at": 0.1, "click": "nothing"},
                       {"at": 0.2, "click": "status"},
                       {"at": 0.3, "slider": "button", "to": 1},
                       {"at": 0.4, "call": {"target": {"ref": "status"}, "method": "Explode"}},
                       {"at": 0.5, "click": "button"})");
  while (runner->step()) {
  }
  const auto warnings = log.texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 4u) << ::testing::PrintToString(warnings);
  EXPECT_THAT(warnings[0], HasSubstr("actions[0] at 0.100 s: no object \"nothing\""));
  EXPECT_THAT(warnings[1], HasSubstr("\"status\" has no Button"));
  EXPECT_THAT(warnings[2], HasSubstr("\"button\" has no Slider"));
  EXPECT_THAT(warnings[3], HasSubstr("actions[3] at 0.400 s: call failed"));
  EXPECT_EQ(find<Text>(*runner, "status").text(), "clicked");
  // The full 2 s at 60 fps.
  EXPECT_EQ(runner->frame(), 120);
}

// ---- how a run ends ------------------------------------------------------------------

TEST_F(RunnerTest, UntilEndsAtTheEndOfTheFrameThatFirstRaisedTheOutcome) {
  options.until = "win";
  start(R"({"id": "a", "components": [{"component": "TestOutcomeAnnouncer",
                                        "outcome": "win", "fromFrame": 10, "times": 3}]})");
  while (runner->step()) {
  }
  // The outcome comes in frame 10, which is finished before the run stops, so 11 frames have run.
  // The two announcements still left are never made, hence the count of 1.
  EXPECT_EQ(runner->frame(), 11);
  EXPECT_EQ(runner->endReason(), "until win");
  ASSERT_EQ(runner->outcomes().size(), 1u);
  EXPECT_EQ(runner->outcomes()[0].frame, 10);
  EXPECT_EQ(runner->outcomes()[0].count, 1);
  // Called by hand after stepping; the tests that use run() read the summary straight away.
  runner->finish();
  EXPECT_THAT(runner->summary(), HasSubstr("outcome: win (first at 0.167 s, frame 10)"));
}

// Four announcements in frames 3 to 6 share one outcome entry, which keeps the first frame and a
// count. Since "lose" never comes, the run goes on to its time limit.
TEST_F(RunnerTest, UntilIgnoresTheOtherOutcomeAndCountsRepeats) {
  options.until = "lose";
  start(R"({"id": "a", "components": [{"component": "TestOutcomeAnnouncer",
                                        "outcome": "win", "fromFrame": 3, "times": 4}]})");
  // Both callbacks are added after start() and before the first frame. Without a level provider
  // the outcome line has no level part, as in the test above.
  runner->setLevelProvider([] { return std::string("7"); });
  runner->addSummaryLine("coins", [] { return std::string("12"); });
  runner->run();
  EXPECT_EQ(runner->frame(), 120);
  EXPECT_EQ(runner->endReason(), "time");
  ASSERT_EQ(runner->outcomes().size(), 1u);
  EXPECT_EQ(runner->outcomes()[0].count, 4);
  const std::string summary = runner->summary();
  EXPECT_THAT(summary,
              HasSubstr("outcome: win (first at 0.050 s, frame 3, level 7; raised 4 times)"));
  EXPECT_THAT(summary, HasSubstr("time: 2.000 s\nframes: 120\n"));
  EXPECT_THAT(summary, HasSubstr("coins: 12\n"));
}

// 0.51 s at 10 fps is 5.1 frames, which rounds to 5; rounding up would give 6. World time follows
// the frames run, so it ends at 0.5 and not 0.51.
TEST_F(RunnerTest, RunLastsRoundSecondsTimesFpsFrames) {
  options.seconds = 0.51;
  options.fps = 10;
  start(kUiObjects);
  runner->run();
  EXPECT_EQ(runner->frame(), 5);
  EXPECT_NEAR(runner->world().time(), 0.5, 1e-9);
}

// The first step() already returns false, and finish() must work with no frame behind it.
TEST_F(RunnerTest, ZeroSecondsLoadsTheSceneAndRunsNoFrame) {
  options.seconds = 0;
  start(kUiObjects);
  EXPECT_FALSE(runner->step());
  runner->finish();
  EXPECT_EQ(runner->frame(), 0);
}

TEST_F(RunnerTest, ProfileAccountsTheFramesTime) {
  options.profile = true;
  start(kUiObjects);
  runner->run();
  EXPECT_GT(runner->world().profile().total(), 0);
  const std::string report = runner->profileReport();
  for (const char* line : {"physics:", "components:", "engine:", "wall:", "x real time"})
    EXPECT_THAT(report, HasSubstr(line));
}

// From 1 up, one decimal is kept: 380.24 gives 380.2. Below that, two significant digits keep a
// slow run from showing as zero: 0.0412 gives 0.041 and 0.04 gives 0.040. Zero and negative speeds
// both give 0.0.
TEST(RunnerSpeed, SlowSpeedsKeepTwoSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {380.24, "380.2"}, {1.0, "1.0"},        {0.53, "0.53"}, {0.04, "0.040"},
      {0.0412, "0.041"}, {0.00123, "0.0012"}, {0.0, "0.0"},   {-1.0, "0.0"},
  };
  for (const auto& [speed, text] : cases) EXPECT_EQ(formatSpeed(speed), text) << speed;
}

// Builds its own Runner because start() asserts that prepare succeeds. The project is valid, so
// the four errors come from the three options and the input script, in that order, and a bad
// option doesn't keep the script from being checked.
TEST_F(RunnerTest, PrepareReportsEveryBadOptionAndInputProblem) {
  writeProject(folder, kUiObjects);
  options.fps = 0;
  options.seconds = -1;
  options.until = "draw";
  options.input = folder.write("input.json", R"({"actions": [{"at": -1, "click": "button"}]})");
  Runner bad(options);
  std::vector<std::string> errors;
  EXPECT_FALSE(bad.prepare(errors));
  ASSERT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
  EXPECT_THAT(errors[0], HasSubstr("--fps"));
  EXPECT_THAT(errors[1], HasSubstr("--seconds"));
  EXPECT_THAT(errors[2], HasSubstr("--until"));
  EXPECT_THAT(errors[3], HasSubstr("input.json: actions[0]"));
  bad.start();  // refused: nothing to run
  EXPECT_FALSE(bad.step());
}

}  // namespace
}  // namespace tl::test
