// `troopline validate`'s warnings: each fires on a small project that loads but would do
// nothing, `--strict` turns them into errors, and `run` prints them once before its log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::Result;
using ::testing::HasSubstr;
using ::testing::Not;

class ValidateLintTest : public ::testing::Test {
 protected:
  e2e::TempDir scratch{
      "lint-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const fs::path dir = scratch.path();

  // A project whose one scene holds `objects` and, unless told not to, the singletons a
  // level needs.
  fs::path project(const std::string& name, const std::string& objects, bool singletons = true) {
    fs::create_directories(dir / name / "scenes");
    std::ofstream(dir / name / "project.json") << R"({"scenes": ["scenes/main.json"]})";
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

TEST_F(ValidateLintTest, EachLintFiresOnItsBrokenProjectAndWarningsAreNotErrors) {
  struct Case {
    const char* name;
    std::string objects;
    const char* place;
    const char* warning;
    bool singletons = true;
  };
  const std::string crowd = kCrowd;
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = crowd;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {"no-game-manager", crowd, "UnitFormation",
       "needs a GameManager and no scene has one: it starts running only once the game state "
       "lets it; add an object with a GameManager to the scene",
       false},
      {"no-combat", crowd, "UnitMeleeAttacker", "needs a Combat and no scene has one", false},
      {"gate-mask", R"({"id": "g", "components": [{"component": "GatePart"}]})", "GatePart",
       "\"_unitLayer\" is empty: no unit ever counts as running through the gate; give "
       "\"_unitLayer\" a value"},
      {"enemy-mask", replaced("\"_enemyLayer\": [10, 12]", "\"_enemyLayer\": []"),
       "UnitMeleeAttacker", "\"_enemyLayer\" is empty"},
      {"formation-mask", replaced("\"_enemyFormationLayer\": [10]", "\"_enemyFormationLayer\": []"),
       "UnitFormation", "\"_enemyFormationLayer\" is empty"},
      {"gate-parts", R"({"id": "g", "components": [{"component": "CounterGate"}]})", "CounterGate",
       "\"_gateParts\" is empty"},
      {"units", replaced("\"units\": [{\"ref\": \"u1\"}],", ""), "UnitFormation",
       "\"units\" is empty although the crowd has unit children; list the children's ids"},
      {"speed", replaced("\"moveForwardSpeed\": 10", "\"moveForwardSpeed\": 0"), "UnitFormation",
       "\"moveForwardSpeed\" is not positive: the crowd never runs forward"},
      {"merge", replaced("\"_merging\": false", "\"_merging\": true"), "UnitFormation",
       "with \"_merging\" set, needs a UnitMerge and no scene has one: equal units are never "
       "merged; add an object with a UnitMerge to the scene"},
      {"tower",
       crowd + R"(, {"id": "t", "layer": 14, "components": [{"component": "CounterTower"}]})",
       "CounterTower", "the tower is on layer 14, which no unit's \"_enemyLayer\" holds"},
      {"inactive", R"({"id": "level1", "active": false, "children": [)" + crowd + "]}",
       "UnitFormation",
       "the crowd starts under the inactive object \"level1\" and no LevelManagement lists it"},
      {"slider", crowd + R"(, {"id": "s", "components": [{"component": "Slider"}]})", "Slider",
       "nothing reads the slider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = project(c.name, c.objects, c.singletons);
    const std::string place = c.place, warning = c.warning;
    const Result r = troopline("validate " + quoted(p));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("ok: 1 scenes, 0 templates, "));
    EXPECT_THAT(r.err, HasSubstr("warning: scenes/main.json: "));
    EXPECT_THAT(r.err, HasSubstr(place + ": " + warning));
    const Result strict = troopline("validate --strict " + quoted(p));
    EXPECT_EQ(strict.status, 2);
    EXPECT_THAT(strict.err, HasSubstr("error: scenes/main.json: "));
    EXPECT_THAT(strict.err, HasSubstr(warning));
  }
  // The working crowd is silent.
  const Result good = troopline("validate " + quoted(project("good", crowd)));
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.err, "");
}

TEST_F(ValidateLintTest, RunPrintsTheWarningsOnceBeforeItsLog) {
  const fs::path p = project("p", R"({"id": "g", "components": [{"component": "GatePart"}]})");
  const Result r = troopline("run " + quoted(p) + " --seconds 0.1");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string warning = "\"_unitLayer\" is empty";
  ASSERT_THAT(r.err, HasSubstr(warning));
  EXPECT_EQ(r.err.find(warning), r.err.rfind(warning));
  EXPECT_THAT(r.out, Not(HasSubstr(warning)));
}

}  // namespace
