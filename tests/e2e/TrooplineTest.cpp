// The troopline command end to end: small level files in a temporary folder, run through
// the program, read back through its exit status, output, trace and dump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::readFile;
using e2e::Result;
using e2e::traceLines;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// Each test writes a small project, and often an input script, into its own scratch folder, runs
// the program there as a separate process, and judges it by exit status, standard output, standard
// error and the trace or dump files it leaves. Status 0 means success and 2 a refused project,
// script or argument. Tests check the status before they read the trace or dump, as a refused run
// may leave none. dir is initialised from scratch and so must stay declared after it.
class TrooplineTest : public ::testing::Test {
 protected:
  e2e::TempDir scratch{
      "e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const fs::path dir = scratch.path();

  fs::path write(const std::string& relative, const std::string& text) {
    return e2e::writeFile(dir, relative, text);
  }

  // A project in `name` whose one scene holds `objects`.
  fs::path project(const std::string& name, const std::string& objects) {
    // The scene is joined together as text and objects goes in unescaped, so a test can pass
    // several objects separated by commas, or broken ones on purpose.
    write(name + "/project.json", R"({"scenes": ["scenes/main.json"]})");
    write(name + "/scenes/main.json", R"({"name": "Main", "objects": [)" + objects + "]}");
    return dir / name;
  }

  Result troopline(const std::string& args) { return e2e::runTroopline(args, dir); }
};

// A bare list without brackets, because project() supplies the array around it. The dump test
// finds the slider at index 0 and the label at index 2, so the order matters.
const char* kObjects = R"(
  {"id": "slider", "components": [{"component": "Slider", "value": 0.5}]},
  {"id": "ok", "name": "OK", "components": [{"component": "Button"}]},
  {"id": "label", "name": "Label", "position": [1, 2, 3],
   "components": [{"component": "Text", "text": "hello"}]})";

// Actions that name nothing log warnings, so an engine-only run has log lines to trace.
const char* kInput = R"({"actions": [
  {"at": 0.25, "click": "missing"},
  {"at": 0.5, "slider": "slider", "to": 1, "over": 0.2},
  {"at": 0.75, "click": "ok"},
  {"at": 1.0, "release": "gone"}]})";

TEST_F(TrooplineTest, RunWritesTraceInOrderWithFixedTimeFormat) {
  const fs::path p = project("p", kObjects);
  const fs::path input = write("input.json", kInput);
  const fs::path trace = dir / "trace.jsonl";
  // At 20 frames a second a frame lasts 0.05 s, which gives the frame numbers below: the action at
  // 0.25 s falls on frame 5, the one at 1.0 s on frame 20, and the run ends after 2 s on frame 40.
  const Result r = troopline("run " + quoted(p) + " --input " + quoted(input) +
                             " --seconds 2 --fps 20 --log plain --trace " + quoted(trace));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = readFile(trace);
  const auto lines = traceLines(trace);
  // The scene start, the two warnings and the end. The slider drag and the click on "ok" name
  // objects that exist and add no line.
  ASSERT_EQ(lines.size(), 4u) << text;
  // Compared as parsed JSON, where key order and 0.0 against 0.000 make no difference; the text
  // checks further down hold the written form.
  EXPECT_EQ(lines[0], json::parse(R"({"t": 0.0, "frame": 0, "event": "scene", "index": 0})"));
  EXPECT_EQ(lines[1]["log"], "warning");
  EXPECT_EQ(lines[1]["frame"], 5);
  EXPECT_THAT(lines[1]["text"].get<std::string>(), HasSubstr("no object \"missing\""));
  EXPECT_EQ(lines[2]["frame"], 20);
  EXPECT_EQ(lines[3], json::parse(R"({"t": 2.0, "frame": 40, "event": "end"})"));
  // Key order and three decimals, as written.
  EXPECT_THAT(text, HasSubstr("{\"t\": 0.250, \"frame\": 5, \"log\": \"warning\", \"text\": "));
  // The newline is part of the match, so the last entry has to be a complete line.
  EXPECT_THAT(text, HasSubstr("{\"t\": 2.000, \"frame\": 40, \"event\": \"end\"}\n"));
  // The same entries on standard output, marked, then the summary.
  EXPECT_THAT(r.out, HasSubstr("warning: input: actions[0] at 0.250 s: no object \"missing\""));
  EXPECT_THAT(r.out, HasSubstr("--- summary ---\noutcome: none\n"));
  EXPECT_THAT(r.out, HasSubstr("time: 2.000 s\nframes: 40\n"));
}

TEST_F(TrooplineTest, SameProjectInputSeedAndFpsGiveByteIdenticalTraces) {
  const fs::path p = project("p", kObjects);
  const fs::path input = write("input.json", kInput);
  // Both runs use the same project folder, script and seed and differ only in the name of the
  // trace file, so that name must not show up in the trace.
  std::string traces[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path trace = dir / ("trace" + std::to_string(i) + ".jsonl");
    const Result r = troopline("run " + quoted(p) + " --input " + quoted(input) +
                               " --seconds 3 --seed 7 --trace " + quoted(trace));
    ASSERT_EQ(r.status, 0) << r.err;
    traces[i] = readFile(trace);
  }
  // Two empty files would be equal as well, so an empty trace has to fail by itself.
  EXPECT_FALSE(traces[0].empty());
  EXPECT_EQ(traces[0], traces[1]);
}

TEST_F(TrooplineTest, DumpHoldsTheLiveSceneAtTheEnd) {
  const fs::path p = project("p", kObjects);
  const fs::path input = write("input.json", kInput);
  const fs::path dump = dir / "dump.json";
  const Result r = troopline("run " + quoted(p) + " --input " + quoted(input) +
                             " --seconds 1.5 --dump " + quoted(dump));
  ASSERT_EQ(r.status, 0) << r.err;
  const json d = json::parse(readFile(dump));
  // No --fps is given: 1.5 s at the default 60 frames a second is frame 90.
  EXPECT_EQ(d["frame"], 90);
  EXPECT_EQ(d["scene"], 0);
  ASSERT_TRUE(d["objects"].is_array());
  ASSERT_EQ(d["objects"].size(), 3u);
  // Objects are dumped in the order of the scene file, so the label, written third, is at index 2.
  const json& label = d["objects"][2];
  EXPECT_EQ(label["id"], "label");
  EXPECT_EQ(label["path"], "Label");
  EXPECT_EQ(label["position"], json::parse("[1, 2, 3]"));
  EXPECT_EQ(label["components"][0]["component"], "Text");
  const json& slider = d["objects"][0]["components"][0];
  EXPECT_EQ(slider["component"], "Slider");
  // The drag starts at 0.5 s and takes 0.2 s, so it is over by 0.7 s, well before the dump at 1.5
  // s. 1.0 is its target; the scene file started the slider at 0.5.
  EXPECT_EQ(slider["fields"]["value"], 1.0);  // dragged there by the script
}

TEST_F(TrooplineTest, BrokenProjectExitsTwoWithTheErrorOnStandardError) {
  const fs::path p =
      project("p", R"({"id": "x", "components": [{"component": "Text", "txet": "a"}]})");
  // Both commands have to refuse the project with the same kind of message: the scene's path
  // relative to the project, then the misspelt key. The missing summary shows that run stopped
  // before playing.
  for (const std::string command : {"run ", "validate "}) {
    const Result r = troopline(command + quoted(p));
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_THAT(r.err, HasSubstr("error: scenes/main.json: "));
    EXPECT_THAT(r.err, HasSubstr("txet"));
    EXPECT_THAT(r.out, Not(HasSubstr("summary")));
  }
}

TEST_F(TrooplineTest, BadInputScriptExitsTwo) {
  const fs::path p = project("p", kObjects);
  // The first action is valid and only the second has a misspelt key. Actions are counted from 0,
  // so the message has to name actions[1].
  const fs::path input =
      write("input.json", R"({"actions": [{"at": 1, "click": "ok"}, {"at": 2, "clik": "ok"}]})");
  const Result r = troopline("run " + quoted(p) + " --input " + quoted(input));
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("input.json: actions[1]: "));
}

TEST_F(TrooplineTest, ACallWithArgumentsOfTheWrongKindIsRefusedBeforeTheRun) {
  const fs::path p =
      project("p", R"({"id": "scenes", "components": [{"component": "SceneLoader"}]})");
  // The call is due at 1 s, but its arguments are checked against the method when the script is
  // read: the run ends with status 2 and prints no summary.
  const fs::path input = write("input.json", R"({"actions": [
    {"at": 1, "call": {"target": {"ref": "scenes", "component": "SceneLoader"},
                       "method": "Load", "args": ["zero"]}}]})");
  const Result r = troopline("run " + quoted(p) + " --input " + quoted(input));
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("input.json: actions[0] call args[0]: expected an integer, got "
                               "\"zero\""));
  EXPECT_THAT(r.out, Not(HasSubstr("summary")));
}

TEST_F(TrooplineTest, BadArgumentsExitTwoWithAMessage) {
  const fs::path p = project("p", kObjects);
  // Each entry is tried alone on a valid project, so the argument is the only thing that can be
  // refused. The list covers zero, negative, non-numeric, not-a-number and huge values, unknown
  // names, an input file that does not exist and a trace path in a folder that does not exist.
  for (const std::string& args : std::vector<std::string>{
           "--fps 0", "--fps -5", "--seconds -1", "--log loud", "--until draw", "--seconds x",
           "--fps nan", "--seconds 1e300", "--input " + quoted(dir / "absent.json"),
           "--trace " + quoted(dir / "no" / "such" / "dir" / "t.jsonl")}) {
    const Result r = troopline("run " + quoted(p) + " " + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_THAT(r.err, HasSubstr("error: ")) << args;
    // One problem, one line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  // No command, an unknown command, and a command without the project it needs.
  EXPECT_EQ(troopline("").status, 2);
  EXPECT_EQ(troopline("launch").status, 2);
  EXPECT_EQ(troopline("validate").status, 2);
}

TEST_F(TrooplineTest, NumbersOutsideTheirFieldOrOptionAreErrorsNamingTheRange) {
  // Each object breaks one limit. 4294967295 is one less than 2 to the 32nd and would turn into -1
  // if it were cut down to a 32-bit int, so the check has to see the full number. The gate refers
  // to itself, which resolves, so only the number of its parts is wrong.
  const fs::path p = project("p", R"(
    {"id": "unit", "components": [{"component": "CapsuleCollider", "direction": 7}]},
    {"id": "crowd", "components": [{"component": "UnitFormation", "_detectionRadiusDividion": 0}]},
    {"id": "gate", "components": [{"component": "GatePart", "_count": 4294967295}]},
    {"id": "menu", "components": [{"component": "NavigationController", "_screens": []}]},
    {"id": "door", "components": [{"component": "Gate", "gateParts": [{"ref": "door"}]}]})");
  const Result v = troopline("validate " + quoted(p));
  EXPECT_EQ(v.status, 2);
  // All five messages come from a single validate call, so loading must go on after the first
  // error and report the rest.
  for (const char* expected :
       {"CapsuleCollider.direction: out of range: expected an integer from 0 to 2, got 7",
        "UnitFormation._detectionRadiusDividion: out of range: expected a number above 0, got 0",
        "GatePart._count: out of range: expected an integer from -2147483648 to 2147483647, got "
        "4294967295",
        "NavigationController._screens: expected at least 1 element, got 0",
        "Gate.gateParts: expected at least 2 elements, got 1"})
    EXPECT_THAT(v.err, HasSubstr(expected)) << v.err;

  const fs::path good = project("good", kObjects);
  // 18446744073709551616 is 2 to the 64th, the first value that no longer fits an unsigned 64-bit
  // seed. The message has to quote the seed as it was typed, not as a converted number.
  for (const std::string seed : {"-1", "99999999999999999999999", "18446744073709551616", "1.5"}) {
    const Result r = troopline("run " + quoted(good) + " --seconds 0 --seed " + seed);
    EXPECT_EQ(r.status, 2) << seed;
    EXPECT_THAT(r.err, HasSubstr("--seed: must be an integer from 0 to 18446744073709551615 (got " +
                                 seed + ")"));
  }
  // The largest seed, one below the value refused above, is still accepted. With --seconds 0 the
  // run has nothing to play, so only the option is tested.
  EXPECT_EQ(troopline("run " + quoted(good) + " --seconds 0 --seed 18446744073709551615").status,
            0);
}

TEST_F(TrooplineTest, LogStylesOfTheSameEntry) {
  const fs::path p = project("p", kObjects);
  // The warning quotes the id the script names, colour tags included.
  const fs::path input =
      write("input.json", R"({"actions": [{"at": 0, "click": "<color=#f00>x</color>"}]})");
  // The action is due at 0 s, so a tenth of a second is enough for the warning to appear.
  const std::string base = "run " + quoted(p) + " --seconds 0.1 --input " + quoted(input);
  // raw leaves the tags as written, and plain removes them and keeps the x.
  EXPECT_THAT(troopline(base + " --log raw").out, HasSubstr("\"<color=#f00>x</color>\""));
  EXPECT_THAT(troopline(base + " --log plain").out, HasSubstr("no object \"x\""));
  // color turns the tag into a terminal escape: each digit of #f00 is doubled to ff, 00, 00, which
  // gives 255;0;0, and code 39 at the closing tag brings back the default text colour.
  EXPECT_THAT(troopline(base + " --log color").out, HasSubstr("\"\x1b[38;2;255;0;0mx\x1b[39m\""));
  // Not a terminal: plain by default.
  EXPECT_THAT(troopline(base).out,
              HasSubstr("warning: input: actions[0] at 0.000 s: no object \"x\""));
}

TEST_F(TrooplineTest, ProfilePrintsTheDivisionOfTime) {
  const fs::path p = project("p", kObjects);
  const Result r = troopline("run " + quoted(p) + " --seconds 1 --profile");
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the headings are checked, because the measured times differ from run to run.
  for (const char* part : {"--- profile ---", "physics:", "components:", "engine:", "x real time"})
    EXPECT_THAT(r.out, HasSubstr(part));
}

TEST_F(TrooplineTest, RunWithoutProjectPlaysTheBundledDemo) {
  const Result r = troopline("run --seconds 6");
  ASSERT_EQ(r.status, 0) << r.err;
  // 6 s at the default 60 frames a second.
  EXPECT_THAT(r.out, HasSubstr("frames: 360"));
  EXPECT_THAT(r.out, Not(HasSubstr("warning:")));  // the bundled script names what exists
}

TEST_F(TrooplineTest, BundledDemoValidates) {
  // With an empty source folder the path below would become the relative levels/demo and point to
  // the wrong place.
  ASSERT_FALSE(e2e::sourceDir().empty());
  const Result r = troopline("validate " + quoted(e2e::sourceDir() / "levels" / "demo"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("ok: 1 scenes, "));
  EXPECT_EQ(r.err, "");  // no warnings either
  // The demo also has to pass with --strict, not only in the default mode.
  EXPECT_EQ(troopline("validate --strict " + quoted(e2e::sourceDir() / "levels" / "demo")).status,
            0);
}

TEST_F(TrooplineTest, ComponentsAndSchemaDescribeTheTypes) {
  const Result text = troopline("components");
  EXPECT_EQ(text.status, 0);
  EXPECT_THAT(text.out, HasSubstr("Slider"));
  // Each field with its kind, default, meaning and unit; each enumeration value with its own.
  EXPECT_THAT(text.out,
              HasSubstr("    _speed: float = 0.0; forward speed while hunting, in m/s\n"));
  EXPECT_THAT(text.out, HasSubstr("    1 Multipler: multiplies the crowd\n"));
  const Result asJson = troopline("components --json");
  ASSERT_EQ(asJson.status, 0);
  // json::parse throws on bad text, so accept turns malformed output into an ordinary test failure
  // first.
  ASSERT_TRUE(json::accept(asJson.out));
  const json listed = json::parse(asJson.out);
  // The component and its field are looked up by name, so the order of the listing is free to
  // change. Both searches are asserted before their result is dereferenced.
  const auto enemy = std::find_if(listed["components"].begin(), listed["components"].end(),
                                  [](const json& c) { return c["name"] == "UnitEnemy"; });
  ASSERT_NE(enemy, listed["components"].end());
  const auto speed = std::find_if((*enemy)["fields"].begin(), (*enemy)["fields"].end(),
                                  [](const json& f) { return f["name"] == "_speed"; });
  ASSERT_NE(speed, (*enemy)["fields"].end());
  // The JSON listing keeps meaning and unit apart, where the text listing above joins them as
  // "forward speed while hunting, in m/s".
  EXPECT_EQ((*speed)["description"], "forward speed while hunting");
  EXPECT_EQ((*speed)["unit"], "m/s");
  const Result schema = troopline("schema");
  ASSERT_EQ(schema.status, 0);
  const json s = json::parse(schema.out);
  EXPECT_EQ(s["$schema"], "https://json-schema.org/draft/2020-12/schema");
}

TEST_F(TrooplineTest, HelpIsShownForEachCommand) {
  // Help needs no project: validate --help succeeds although validate alone is refused with status
  // 2.
  for (const char* args :
       {"--help", "run --help", "validate --help", "components --help", "schema --help"}) {
    const Result r = troopline(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_THAT(r.out, HasSubstr("Usage")) << args;
  }
  // The help of run has to list its own options, not just the general usage.
  EXPECT_THAT(troopline("run --help").out, HasSubstr("--seconds"));
}

}  // namespace
