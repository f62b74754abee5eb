// `troopline validate`'s warnings: each fires on a small project that loads but would do
// nothing, `--strict` turns them into errors, and `run` prints them once before its log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::Result;
using ::testing::HasSubstr;
using ::testing::Not;

// Each test writes small JSON projects into a scratch folder, runs the real command line on them
// and checks exit status, standard output and standard error. In these tests status 0 means the
// input was accepted, possibly with warnings, and 2 means it was rejected.
class ValidateLintTest : public ::testing::Test {
 protected:
  // The running test's name goes into the folder name, so projects of different tests are told
  // apart. `scratch` must stay declared before `dir`, because members are initialised in order and
  // `dir` is taken from it.
  e2e::TempDir scratch{
      "lint-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const fs::path dir = scratch.path();

  // A project whose one scene holds `objects` and, unless told not to, the singletons a
  // level needs.
  fs::path project(const std::string& name, const std::string& objects, bool singletons = true) {
    fs::create_directories(dir / name / "scenes");
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the program is started. The scene written next relies on the same thing.
    std::ofstream(dir / name / "project.json") << R"({"scenes": ["scenes/main.json"]})";
    // The singletons' text ends in a comma, so `objects` must hold at least one object or the list
    // would not be valid JSON. With singletons, "game" is objects[0] and the first object passed
    // in is objects[1], which matters for the pointers checked further down.
    std::ofstream(dir / name / "scenes/main.json")
        << R"({"name": "Main", "objects": [)"
        << (singletons ? R"({"id": "game", "components": [{"component": "GameManager"},
                                                          {"component": "Combat"}]},)"
                       : "")
        << objects << "]}";
    return dir / name;
  }
  Result troopline(const std::string& args) { return e2e::runTroopline(args, dir); }
};

// A crowd that works: units listed, enemy layers set, merging off.
const char* kCrowd = R"(
  {"id": "crowd", "components": [{"component": "UnitFormation", "units": [{"ref": "u1"}],
     "moveForwardSpeed": 10, "unitSpeed": 40, "_enemyFormationLayer": [10], "_merging": false}],
   "children": [{"id": "u1", "layer": 9, "components": [
     {"component": "Rigidbody"}, {"component": "UnitHp"},
     {"component": "UnitMeleeAttacker", "_enemyLayer": [10, 12]}]}]})";

// Every case runs the program three times on one project: plainly, with `--strict`, and with JSON
// output. The same finding must leave the status at 0 the first time and turn it into 2 the second
// time, with its text unchanged.
TEST_F(ValidateLintTest, EachLintFiresOnItsBrokenProjectAndWarningsAreNotErrors) {
  struct Case {
    const char* name;
    std::string objects;
    const char* place;
    const char* warning;
    const char* code;  // in `validate --format json`
    // False leaves out both GameManager and Combat, so such a project may draw more than one
    // missing-component warning. The checks below therefore look for the case's own text rather
    // than compare the whole output.
    bool singletons = true;
  };
  const std::string crowd = kCrowd;
  // Spoils one setting of the working crowd. If `from` is not found, `find` gives npos and
  // `replace` throws std::out_of_range, so an edit of kCrowd that breaks a case shows up at once
  // instead of quietly testing the working crowd. The match is exact, spaces included.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = crowd;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Most rows change one thing in a crowd that works, which ties the warning to that change. The
  // tower row, for example, adds a tower on layer 14 while the unit's `_enemyLayer` holds 10 and
  // 12, and the inactive row wraps the untouched crowd in a parent that is switched off.
  const Case cases[] = {
      {"no-game-manager", crowd, "UnitFormation",
       "needs a GameManager and no scene has one: it starts running only once the game state "
       "lets it; add an object with a GameManager to the scene",
       "missing-component", false},
      {"no-combat", crowd, "UnitMeleeAttacker", "needs a Combat and no scene has one",
       "missing-component", false},
      {"gate-mask", R"({"id": "g", "components": [{"component": "GatePart"}]})", "GatePart",
       "\"_unitLayer\" is empty: no unit ever counts as running through the gate; give "
       "\"_unitLayer\" a value",
       "empty-field"},
      {"enemy-mask", replaced("\"_enemyLayer\": [10, 12]", "\"_enemyLayer\": []"),
       "UnitMeleeAttacker", "\"_enemyLayer\" is empty", "empty-field"},
      {"formation-mask", replaced("\"_enemyFormationLayer\": [10]", "\"_enemyFormationLayer\": []"),
       "UnitFormation", "\"_enemyFormationLayer\" is empty", "empty-field"},
      {"gate-parts", R"({"id": "g", "components": [{"component": "CounterGate"}]})", "CounterGate",
       "\"_gateParts\" is empty", "empty-field"},
      {"units", replaced("\"units\": [{\"ref\": \"u1\"}],", ""), "UnitFormation",
       "\"units\" is empty although the crowd has unit children; list the children's ids",
       "crowd-without-units"},
      {"speed", replaced("\"moveForwardSpeed\": 10", "\"moveForwardSpeed\": 0"), "UnitFormation",
       "\"moveForwardSpeed\" is not positive: the crowd never runs forward", "not-positive"},
      {"merge", replaced("\"_merging\": false", "\"_merging\": true"), "UnitFormation",
       "with \"_merging\" set, needs a UnitMerge and no scene has one: equal units are never "
       "merged; add an object with a UnitMerge to the scene",
       "missing-component"},
      {"tower",
       crowd + R"(, {"id": "t", "layer": 14, "components": [{"component": "CounterTower"}]})",
       "CounterTower", "the tower is on layer 14, which no unit's \"_enemyLayer\" holds",
       "tower-unreachable-layer"},
      {"inactive", R"({"id": "level1", "active": false, "children": [)" + crowd + "]}",
       "UnitFormation",
       "the crowd starts under the inactive object \"level1\" and no LevelManagement lists it",
       "unlisted-inactive-level"},
      {"slider", crowd + R"(, {"id": "s", "components": [{"component": "Slider"}]})", "Slider",
       "nothing reads the slider", "unused-slider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name is also the folder name, so names must differ or a later case would overwrite
    // an earlier project.
    const fs::path p = project(c.name, c.objects, c.singletons);
    const std::string place = c.place, warning = c.warning;
    const Result r = troopline("validate " + quoted(p));
    EXPECT_EQ(r.status, 0) << r.err;
    // The summary goes to standard output and the warnings to standard error, so a caller can read
    // one without the other. The text stops at the comma because what follows depends on the case.
    EXPECT_THAT(r.out, HasSubstr("ok: 1 scenes, 0 templates, "));
    EXPECT_THAT(r.err, HasSubstr("warning: scenes/main.json: "));
    // Joining place and text with a colon checks that the warning is attached to the right
    // component, not merely printed somewhere.
    EXPECT_THAT(r.err, HasSubstr(place + ": " + warning));
    const Result strict = troopline("validate --strict " + quoted(p));
    EXPECT_EQ(strict.status, 2);
    // The prefix changes from "warning" to "error" under `--strict`, so the label has to agree
    // with the exit status.
    EXPECT_THAT(strict.err, HasSubstr("error: scenes/main.json: "));
    EXPECT_THAT(strict.err, HasSubstr(warning));
    // Tools tell the kinds of warning apart by code.
    const nlohmann::json doc =
        nlohmann::json::parse(troopline("validate --format json " + quoted(p)).out);
    std::vector<std::string> codes;
    // Picks the diagnostics whose message contains the first 20 characters of the expected text.
    // That is enough to separate "needs a GameManager " from "needs a Combat and n", which can
    // both occur in a project without singletons. Two warnings with the same beginning would both
    // be collected.
    for (const nlohmann::json& d : doc["diagnostics"])
      if (d["message"].get<std::string>().find(warning.substr(0, 20)) != std::string::npos)
        codes.push_back(d["code"]);
    // Comparing whole lists checks the count as well: a warning reported twice gives two codes and
    // fails, and a missing one gives an empty list.
    EXPECT_EQ(codes, std::vector<std::string>{c.code}) << doc.dump(1);
  }
  // The working crowd is silent.
  const Result good = troopline("validate " + quoted(project("good", crowd)));
  EXPECT_EQ(good.status, 0);
  // Standard error must be completely empty. This is the control for the table above: without it,
  // a lint that fires on every crowd would still pass its own row.
  EXPECT_EQ(good.err, "");
}

TEST_F(ValidateLintTest, RunPrintsTheWarningsOnceBeforeItsLog) {
  const fs::path p = project("p", R"({"id": "g", "components": [{"component": "GatePart"}]})");
  const Result r = troopline("run " + quoted(p) + " --seconds 0.1");
  // Warnings do not stop a run, so the status is still 0.
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string warning = "\"_unitLayer\" is empty";
  // This has to be an ASSERT. With the text absent, `find` and `rfind` would both return npos and
  // the next comparison would pass.
  ASSERT_THAT(r.err, HasSubstr(warning));
  // The first and last occurrence are at the same position only if there is exactly one.
  EXPECT_EQ(r.err.find(warning), r.err.rfind(warning));
  EXPECT_THAT(r.out, Not(HasSubstr(warning)));
}

}  // namespace

namespace {

// The same mistake is read in both output forms. The text form joins place, message, hint and
// position in one line, while the JSON form gives each its own key.
TEST_F(ValidateLintTest, DiagnosticsAsJsonPointAtTheirPlaceAndSuggestTheKnownName) {
  const fs::path p = dir / "typo";
  fs::create_directories(p / "scenes");
  std::ofstream(p / "project.json") << R"({"scenes": ["scenes/main.json"]})";
  std::ofstream(p / "scenes/main.json") << "{\"name\": \"Main\", \"objects\": [\n"
                                           "  {\"id\": \"a\"},\n"
                                           "  {\"id\": \"gate\", \"components\": [\n"
                                           "    {\"component\": \"GatePart\", \"_cout\": 3}]}]}\n";
  const Result text = troopline("validate " + quoted(p));
  EXPECT_EQ(text.status, 2);
  EXPECT_THAT(text.err, HasSubstr("error: scenes/main.json: objects[1] \"gate\" components[0] "
                                  "GatePart: unknown field \"_cout\"; did you mean \"_count\"? (at "
                                  "/objects/1/components/0/_cout, line 4, column 40)"));

  const Result asJson = troopline("validate --format json " + quoted(p));
  EXPECT_EQ(asJson.status, 2);
  const nlohmann::json doc = nlohmann::json::parse(asJson.out);
  EXPECT_EQ(doc["ok"], false);
  // The document is const, and indexing a const JSON array past its end is undefined, so the size
  // is asserted before element 0 is read. It also shows that one typo gives one diagnostic.
  ASSERT_EQ(doc["diagnostics"].size(), 1u) << asJson.out;
  const nlohmann::json& d = doc["diagnostics"][0];
  EXPECT_EQ(d["severity"], "error");
  EXPECT_EQ(d["code"], "unknown-field");
  EXPECT_EQ(d["file"], "scenes/main.json");
  EXPECT_EQ(d["pointer"], "/objects/1/components/0/_cout");
  EXPECT_EQ(d["line"], 4);
  EXPECT_EQ(d["column"], 40);
  EXPECT_EQ(d["message"], "unknown field \"_cout\"");
  EXPECT_EQ(d["hint"], "did you mean \"_count\"?");

  // Warnings come in the same document; the project is still fine.
  const fs::path warned =
      project("warned", R"({"id": "g", "components": [{"component": "GatePart"}]})");
  const nlohmann::json w =
      nlohmann::json::parse(troopline("validate --format json " + quoted(warned)).out);
  // "ok" follows errors only: it stays true although the list is not empty.
  EXPECT_EQ(w["ok"], true);
  ASSERT_EQ(w["diagnostics"].size(), 1u);
  EXPECT_EQ(w["diagnostics"][0]["severity"], "warning");
  EXPECT_EQ(w["diagnostics"][0]["code"], "empty-field");
  // The index is 1 because project() puts "game" first. The pointer ends at the component, as the
  // empty field is not written in the file and has no place of its own.
  EXPECT_EQ(w["diagnostics"][0]["pointer"], "/objects/1/components/0");
}

}  // namespace

namespace {

// The script names objects by id, so its checks need the scenes: whether the id exists, whether
// the object has the component the action drives, and whether the value fits that slider.
TEST_F(ValidateLintTest, InputScriptIsCheckedAgainstTheProject) {
  const fs::path p = project("p", R"(
    {"id": "slider", "components": [{"component": "Slider", "minValue": 0, "maxValue": 1}]},
    {"id": "label", "components": [{"component": "Text"}]})");
  // Rewrites the same input.json on each call, so a result belongs to the script just passed and
  // the calls must not overlap.
  auto check = [&](const std::string& actions) {
    std::ofstream(dir / "input.json") << R"({"actions": [)" << actions << "]}";
    return troopline("validate " + quoted(p) + " --input " + quoted(dir / "input.json"));
  };
  // Moving to 1 is accepted with a maxValue of 1, so the upper end of the range is included.
  const Result good =
      check(R"({"at": 0, "slider": "slider", "to": 1}, {"at": 1, "release": "slider"})");
  EXPECT_EQ(good.status, 0) << good.err;
  // Three different mistakes in one script, all expected from one run: checking goes on after the
  // first bad action.
  const Result bad = check(R"({"at": 0, "slider": "slidr", "to": 0.5},
                              {"at": 1, "click": "label"},
                              {"at": 2, "slider": "slider", "to": 1.5})");
  EXPECT_EQ(bad.status, 2);
  // The expected texts end before the closing bracket, leaving out the rest of the position, so
  // the layout of the script above can change freely.
  for (const char* expected :
       {"actions[0]: no object with id \"slidr\" in any scene; did you mean \"slider\"? (at "
        "/actions/0/slider",
        "actions[1]: object \"label\" has no Button (at /actions/1/click",
        "actions[2]: \"to\" 1.5 is outside the slider's range 0 to 1 (at /actions/2/to"})
    EXPECT_THAT(bad.err, HasSubstr(expected));
  // "label" has no Button either, so this action has a second fault. Only the complaint about the
  // extra key is looked for here.
  const Result unknownKey = check(R"({"at": 0, "click": "label", "hold": 1})");
  EXPECT_EQ(unknownKey.status, 2);
  EXPECT_THAT(unknownKey.err, HasSubstr("unknown key \"hold\" in a \"click\" action"));
}

}  // namespace

namespace {

// Each action of the bundled script fits exactly one kind of the schema, and a "$schema"
// key naming it is accepted by the loader.
TEST_F(ValidateLintTest, InputSchemaDescribesTheBundledScript) {
  const Result r = troopline("schema --input");
  ASSERT_EQ(r.status, 0);
  const nlohmann::json schema = nlohmann::json::parse(r.out);
  EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
  const nlohmann::json& kinds = schema["properties"]["actions"]["items"]["oneOf"];
  ASSERT_EQ(kinds.size(), 5u);
  nlohmann::json script =
      nlohmann::json::parse(e2e::readFile(e2e::sourceDir() / "levels/demo/input.json"));
  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(script["actions"].empty());
  for (const nlohmann::json& action : script["actions"]) {
    // Applies by hand the part of `oneOf` that concerns key names. A kind fits if the action has
    // each of its required keys and no key outside its properties. Value types are not compared.
    int fits = 0;
    for (const nlohmann::json& kind : kinds) {
      bool ok = true;
      for (const auto& key : kind["required"]) ok = ok && action.contains(key.get<std::string>());
      for (const auto& [key, v] : action.items()) ok = ok && kind["properties"].contains(key);
      fits += ok;
    }
    // Zero means the schema does not know the action, and more than one means two kinds overlap;
    // `oneOf` rejects both.
    EXPECT_EQ(fits, 1) << action.dump();
  }
  // The key is added to the parsed copy, which is then written to the scratch folder, so the
  // bundled script stays as it is.
  script["$schema"] = "input-script.schema.json";
  std::ofstream(dir / "input.json") << script.dump();
  EXPECT_EQ(troopline("validate " + quoted(e2e::sourceDir() / "levels/demo") + " --input " +
                      quoted(dir / "input.json"))
                .status,
            0);
}

}  // namespace
