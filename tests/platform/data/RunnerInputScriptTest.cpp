// Input scripts are checked as a whole when loaded: every structural problem is reported
// with the file and the action's place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/data/InputScript.h"
#include "tests/platform/data/RunnerFixture.h"

namespace tl::test {
namespace {

using ::testing::HasSubstr;

// Turns a script's text into the list of complaints about it: nlohmann builds a JSON value,
// InputScript::parse checks it and fills the diagnostics, and their text() strings come back in
// the same order. The text must be well-formed JSON, since nlohmann's parse throws otherwise; a
// broken file is tested through InputScript::load instead. EXPECT_FALSE makes an accepted script
// fail the test even if its messages would match, yet lets the texts be returned.
std::vector<std::string> problems(const std::string& text) {
  std::vector<Diagnostic> errors;
  EXPECT_FALSE(InputScript::parse(nlohmann::json::parse(text), "input.json", errors));
  std::vector<std::string> out;
  for (auto& e : errors) out.push_back(e.text());
  return out;
}

// A script and a piece of the message it must give. The piece is matched as a substring, so the
// wording around it can change without breaking the case.
struct BadScript {
  const char* script;
  const char* message;
};

class InputScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrorTest, IsRefusedWithPlaceAndReason) {
  const auto errors = problems(GetParam().script);
  // Exactly one message is wanted: a second would mean that one mistake sets off follow-on
  // complaints. ASSERT stops the test here, because an empty list has no errors[0] to read.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_THAT(errors[0], HasSubstr(GetParam().message));
  // This is the name problems() hands to parse. No file is read, so the name can reach the text
  // through that argument alone.
  EXPECT_THAT(errors[0], HasSubstr("input.json"));
}

// The cases go from the outside in: the document, the list, an action's keys and values, then the
// inside of a "call". A new case needs every other part of its script valid, or it gives two
// messages. 1e300 fits a double but not a float, so it must fail on range, while true fails on
// type. Names such as "s" and "x" need no matching object, because parse is given no scene.
INSTANTIATE_TEST_SUITE_P(
    Scripts, InputScriptErrorTest,
    ::testing::Values(
        BadScript{R"([])", "an object with \"actions\""},
        BadScript{R"({})", "\"actions\" must be a list"},
        BadScript{R"({"actions": [], "extra": 1})", "unknown key \"extra\""},
        BadScript{R"({"actions": [{"at": 1, "click": "b"}, 3]})",
                  "actions[1]: an action must be an object"},
        BadScript{R"({"actions": [{"click": "b"}]})", "actions[0]: missing \"at\""},
        BadScript{R"({"actions": [{"at": "1", "click": "b"}]})", "\"at\" must be a number"},
        BadScript{R"({"actions": [{"at": -0.5, "click": "b"}]})", "\"at\" must not be negative"},
        BadScript{R"({"actions": [{"at": 1}]})", "needs one of \"slider\""},
        BadScript{R"({"actions": [{"at": 1, "click": "b", "release": "s"}]})", "does one thing"},
        BadScript{R"({"actions": [{"at": 1, "click": ""}]})",
                  "\"click\" must be a non-empty string"},
        BadScript{R"({"actions": [{"at": 1, "click": 4}]})",
                  "\"click\" must be a non-empty string"},
        BadScript{R"({"actions": [{"at": 1, "click": "b", "to": 1}]})",
                  "unknown key \"to\" in a \"click\" action"},
        BadScript{R"({"actions": [{"at": 1, "slider": "s"}]})", "missing \"to\""},
        BadScript{R"({"actions": [{"at": 1, "slider": "s", "to": true}]})",
                  "\"to\" must be a number"},
        BadScript{R"({"actions": [{"at": 1, "slider": "s", "to": 1e300}]})",
                  "\"to\" is out of range"},
        BadScript{R"({"actions": [{"at": 1, "slider": "s", "to": 1, "over": -1}]})",
                  "\"over\" must not be negative"},
        BadScript{R"({"actions": [{"at": 1, "slider": "s", "to": 1, "ovr": 1}]})",
                  "unknown key \"ovr\""},
        // A line break in a key is escaped: each problem keeps to one line.
        BadScript{R"({"actions": [{"at": 1, "click": "b", "o\nk": 1}]})", "unknown key \"o\\nk\""},
        BadScript{R"({"actions": [{"at": 1, "key": "Escape", "hold": -1}]})",
                  "\"hold\" must not be negative"},
        BadScript{R"({"actions": [{"at": 1, "call": "NextLevel"}]})", "\"call\" must be an object"},
        BadScript{R"({"actions": [{"at": 1, "call": {"method": "M"}}]})", "missing \"target\""},
        BadScript{
            R"({"actions": [{"at": 1, "call": {"target": {"ref": "x", "id": "x"}, "method": "M"}}]})",
            "unknown key \"id\" in \"call\" \"target\""},
        BadScript{R"({"actions": [{"at": 1, "call": {"target": {"ref": "x"}}}]})",
                  "needs \"method\""},
        BadScript{
            R"({"actions": [{"at": 1, "call": {"target": {"ref": "x"}, "method": "M", "args": 3}}]})",
            "\"args\" must be a list"},
        // A named component type and its operation are known before the run starts.
        BadScript{
            R"({"actions": [{"at": 1, "call": {"target": {"ref": "x", "component": "Nope"}, "method": "M"}}]})",
            "unknown component type \"Nope\""},
        BadScript{
            R"({"actions": [{"at": 1, "call": {"target": {"ref": "s", "component": "Slider"}, "method": "Explode"}}]})",
            "Slider has no operation \"Explode\""},
        BadScript{
            R"({"actions": [{"at": 1, "call": {"target": {"ref": "s", "component": "Slider"}, "method": "SetValue", "args": [1, 2]}}]})",
            "Slider.SetValue takes no form with 2 arguments"},
        // So are the kinds of the arguments, as in level data's event lists.
        BadScript{
            R"({"actions": [{"at": 1, "call": {"target": {"ref": "s", "component": "Slider"}, "method": "SetValue", "args": ["zero"]}}]})",
            "actions[0] call args[0]: expected a number, got \"zero\""},
        BadScript{
            R"({"actions": [{"at": 1, "call": {"target": {"ref": "s", "component": "Slider"}, "method": "SetValue", "args": [1e300]}}]})",
            "actions[0] call args[0]: out of range: expected a number within the float range"}));

// Each action has one mistake of its own: a negative time, a slider without "to", and a "hold" on
// a release. A bad action must not stop the check of those after it.
TEST(InputScriptTest, ReportsEveryProblemNotJustTheFirst) {
  const auto errors = problems(R"({"actions": [{"at": -1, "click": "b"}, {"at": 1, "slider": "s"},
                                               {"at": 2, "release": "s", "hold": 1}]})");
  ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
  // Messages follow the order of the actions, and the index in them counts from zero.
  EXPECT_THAT(errors[0], HasSubstr("actions[0]"));
  EXPECT_THAT(errors[1], HasSubstr("actions[1]"));
  EXPECT_THAT(errors[2], HasSubstr("actions[2]"));
}

// Reads one action of each kind back by its fields. `target` depends on `kind`: it is the slider's
// id for a drag but the key's name for a key press.
TEST(InputScriptTest, ReadsEveryKindOfAction) {
  std::vector<Diagnostic> errors;
  auto script = InputScript::parse(nlohmann::json::parse(R"({"actions": [
      {"at": 0.5, "slider": "slider", "to": 0.3, "over": 0.2},
      {"at": 1.0, "release": "slider"},
      {"at": 2, "click": "nextButton"},
      {"at": 3.0, "key": "Escape", "hold": 0.1},
      {"at": 4.0, "call": {"target": {"ref": "nextButton", "component": "Button"},
                           "method": "Click"}}]})"),
                                   "input.json", errors);
  // Must hold before script is dereferenced. The message allows for an empty error list, so a
  // refusal without a diagnostic doesn't read errors[0].
  ASSERT_TRUE(script) << ::testing::PrintToString(errors.empty() ? "" : errors[0].text());
  ASSERT_EQ(script->actions.size(), 5u);
  const auto& a = script->actions;
  EXPECT_EQ(a[0].kind, InputAction::Kind::Slider);
  EXPECT_EQ(a[0].target, "slider");
  EXPECT_FLOAT_EQ(a[0].to, 0.3f);
  EXPECT_DOUBLE_EQ(a[0].over, 0.2);
  EXPECT_EQ(a[1].kind, InputAction::Kind::Release);
  EXPECT_EQ(a[2].kind, InputAction::Kind::Click);
  EXPECT_DOUBLE_EQ(a[2].at, 2);
  EXPECT_EQ(a[3].kind, InputAction::Kind::Key);
  EXPECT_EQ(a[3].target, "Escape");
  EXPECT_DOUBLE_EQ(a[3].hold, 0.1);
  EXPECT_EQ(a[4].kind, InputAction::Kind::Call);
  // A call keeps its entry in keyed form, so the method is looked up by name.
  EXPECT_EQ((*a[4].call)["method"], "Click");
}

// Both loads share one error list and two errors are expected at the end, so load has to add to
// the list, not clear it. The first path is absent from the fresh folder; the second file exists,
// but its JSON stops inside the list. The name for messages is passed apart from the path.
TEST(InputScriptTest, FileThatIsMissingOrNotJsonIsAnError) {
  TempFolder folder;
  std::vector<Diagnostic> errors;
  EXPECT_FALSE(InputScript::load(folder.path() / "absent.json", "absent.json", errors));
  const auto broken = folder.write("broken.json", R"({"actions": [)");
  EXPECT_FALSE(InputScript::load(broken, "broken.json", errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0].text(), HasSubstr("absent.json"));
  EXPECT_THAT(errors[1].text(), HasSubstr("broken.json"));
}

// At 60 fps, 0.1 s is 6 frames and gives frame 6, while 0.1001 s is 6.006 frames and rounds up to
// 7. The last check uses times whose frame numbers no integer type can hold: two different ones
// must give the same result.
TEST(InputScriptTest, StartFrameIsTheFirstFrameAtOrPastTheTime) {
  EXPECT_EQ(InputPlayer::startFrame(0, 60), 0);
  EXPECT_EQ(InputPlayer::startFrame(0.1, 60), 6);
  EXPECT_EQ(InputPlayer::startFrame(0.1001, 60), 7);
  EXPECT_EQ(InputPlayer::startFrame(1e300, 60), InputPlayer::startFrame(1e301, 60));  // never due
}

}  // namespace
}  // namespace tl::test
