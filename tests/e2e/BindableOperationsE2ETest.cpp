// The public operations of the game's components, overloads included, can be bound from level
// data's event lists and called from input scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using nlohmann::json;

// Drives the troopline program from outside: each test writes a project and an input script into a
// scratch folder, runs the command on them and judges the exit status, the printed warnings and,
// in the first test, the dumped state. The first test checks that calls take effect, through a
// script call, a button's event list and a delayed start. The second runs a long table of
// operations against an empty scene, where a call can get no further than looking up its target.
// The project and script must be written before the run, since the program reads them from disk.
class BindableOperationsE2ETest : public ::testing::Test {
 protected:
  // Built anew for each test, so neither sees files the other left although the name is the same.
  e2e::TempDir dir{"bindable"};

  // The folders are made first because an output stream does not create them. The stream is a
  // temporary, so the file is flushed and closed before this returns and a following run reads it
  // whole.
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((dir / relative).parent_path());
    std::ofstream(dir / relative, std::ios::binary) << text;
  }
  // `args` goes to the shell as it stands, so callers quote the paths in it.
  e2e::Result run(const std::string& args) {
    return e2e::runTroopline("run " + quoted(dir / "p") + " " + args, dir.path());
  }
  // The target is always the object with id "u": the first test defines it, the second leaves it
  // out on purpose.
  static json call(const std::string& component, const std::string& method, const json& args) {
    return {
        {"target", {{"ref", "u"}, {"component", component}}}, {"method", method}, {"args", args}};
  }
  // Returns a reference into `dump`, which must outlive it. With no match the result is a shared
  // null value, and reading a key of that with [] throws, so a missing component fails the test.
  static const json& fieldsOf(const json& dump, const std::string& id, const std::string& type) {
    for (const json& o : dump["objects"])
      if (o.value("id", "") == id)
        for (const json& c : o["components"])
          if (c["component"] == type) return c["fields"];
    static const json none;
    return none;
  }
};

TEST_F(BindableOperationsE2ETest, ReduceHpWithoutArgumentsAndADelayedStartAnimationWork) {
  write("p/project.json", R"({"scenes": [{"name": "Main", "objects": [
    {"id": "u", "components": [{"component": "UnitHp", "hpCount": 5}, {"component": "Animator"},
      {"component": "UnitAnimation", "_animator": {"ref": "u"}}]},
    {"id": "hit", "components": [{"component": "Button", "onClick": [
      {"target": {"ref": "u", "component": "UnitHp"}, "method": "ReduceHp"}]}]}]}]})");
  // The start at 0.3 s with a delay of 0.5 s is due at 0.8 s, between the two run lengths below.
  const json input = {
      {"actions",
       {{{"at", 0.1}, {"call", call("UnitHp", "ReduceHp", json::array())}},
        {{"at", 0.2}, {"click", "hit"}},
        {{"at", 0.3}, {"call", call("UnitAnimation", "StartAnimation", {7, 0.5})}}}}};
  write("input.json", input.dump());
  for (const auto& [seconds, animated] : {std::pair{"0.5", false}, std::pair{"1", true}}) {
    SCOPED_TRACE(seconds);
    const e2e::Result r = run("--seconds " + std::string(seconds) + " --input " +
                              quoted(dir / "input.json") + " --dump " + quoted(dir / "dump.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    // A failed call only prints a warning and leaves the exit status at 0, so the status alone
    // would not reveal it.
    EXPECT_THAT(r.out, ::testing::Not(::testing::HasSubstr("warning:")));
    const json dump = json::parse(e2e::readFile(dir / "dump.json"));
    // 5 at the start, less 1 for the scripted call and 1 for the click, leaves 3 in both runs.
    EXPECT_EQ(fieldsOf(dump, "u", "UnitHp")["currentHpCount"], 3);
    EXPECT_EQ(fieldsOf(dump, "u", "UnitAnimation")["currentIndex"], 7);
    // The index reaches the animator only when the half second is over.
    const json& parameters = fieldsOf(dump, "u", "Animator")["parameters"];
    // The key is tested first because [] on a const object must not be given an absent key.
    EXPECT_EQ(parameters.contains("animation") && parameters["animation"] == 7, animated)
        << parameters;
  }
}

// Every public operation of the game's components, with arguments of its kinds: a script
// naming them all loads (a call is checked as level data's event lists are), and each call
// then only warns that its target is missing.
TEST_F(BindableOperationsE2ETest, EachPublicOperationIsKnownWithItsArguments) {
  // Without an object "u" no call reaches a component; the template is there for the Spawn row
  // that names it.
  write("p/project.json", R"({"scenes": [{"name": "Main", "objects": []}],
                              "templates": {"Unit": {}}})");
  // The outer braces of the third column are the argument list. One more pair makes a single
  // argument that is itself a list: RemoveUnit gets [{"ref": "unit"}], Remove gets [[{"ref":
  // "unit"}]]. No arguments is spelled json::array(), as empty braces would give null.
  const std::vector<std::tuple<const char*, const char*, json>> operations = {
      {"UnitHp", "ReduceHp", json::array()},
      {"UnitHp", "ReduceHp", {3}},
      {"UnitAnimation", "StartAnimation", json::array()},
      {"UnitAnimation", "StartAnimation", {2}},
      {"UnitAnimation", "StartAnimation", {2, 0.5}},
      {"UnitFormation", "Spawn", {3}},
      {"UnitFormation", "Spawn", {{{"template", "Unit"}}, 3}},
      {"UnitFormation", "RemoveUnit", {{{"ref", "unit"}}}},
      {"UnitFormation", "Remove", {{{{"ref", "unit"}}}}},
      {"UnitFormation", "MoveHorizontal", {0.5}},
      {"UnitFormation", "MoveToCenter", json::array()},
      {"UnitFormation", "OnDestroyEnemyFormationCallback", json::array()},
      {"UnitFormation", "ClearTarget", json::array()},
      {"UnitMerge", "MergeFrom", {{{{"ref", "unit"}}}}},
      {"Combat", "AddCombatPair", {{{"allyUnit", {{"ref", "a"}}}, {"enemyUnit", {{"ref", "b"}}}}}},
      {"EnemySpawner", "Spawn", {4}},
      {"EnemySpawner", "MoveToTarget", json::array()},
      {"EnemyGenerator", "Generate", json::array()},
      {"GameManager", "Win", json::array()},
      {"GameManager", "Win", {1.5}},
      {"GameManager", "Lose", json::array()},
      {"GameManager", "StartLevel", json::array()},
      {"GameManager", "EndLevel", json::array()},
      {"GameManager", "RefreshLevel", json::array()},
      {"LevelManagement", "ResetLevel", json::array()},
      {"LevelManagement", "NextLevel", json::array()},
      {"SceneManagement", "ChangeScene", {1}},
      {"SceneManagement", "ResetScene", json::array()},
      {"SceneLoader", "Load", {0}},
      {"Economics", "AddCoins", {1, false}},
      {"Economics", "ReduceCoins", {1, true}},
      {"GatePart", "Used", json::array()},
      {"DestroyInTime", "Set", {2.0}},
      {"UnitsController", "OnUnitKilled", {{{"ref", "unit"}}}},
      {"UnitsController", "OnUnitKilledAndDestroy", {{{"ref", "unit"}}}},
      {"UnitsController", "MoveByFormation", {{{1, 0}, {0, 1}}, 2}},
      {"UnitMovement", "Set", {2.0, {0, 0, 1}}},
      {"UnitMovement", "Stop", json::array()},
      {"UnitMovement", "Move", {{1, 0, 2}}},
      {"UnitCounter", "AddUnit", json::array()},
      {"UnitCounter", "RemoveUnit", json::array()},
      {"SlideInput", "OnEndChangeValue", json::array()},
      {"Spike", "Activate", json::array()},
      {"Gate", "OpenGate", json::array()},
      {"CoinGenerator", "Generate", json::array()},
      {"WorldRotator", "AddRotate", {90, {{"ref", "corner"}}}},
      {"WorldRotator", "ToDefaultParent", json::array()},
      {"WorldRotator", "TestRotate", {-90}},
      {"ColorChanger", "SetColor", {{1, 0, 0, 1}}},
      {"DOAnimation", "Animate", json::array()},
      {"CameraTranslation", "FinishMotion", json::array()},
      {"NavigationController", "NavigateByName", {"Battle"}},
      {"NavigationController", "GoBack", json::array()},
      {"NavigationController", "CloseModal", json::array()},
      {"NavigationController", "HideAll", json::array()},
  };
  json actions = json::array();
  // Actions are added in table order, so an action's index in the program's messages is also its
  // row.
  for (const auto& [type, method, args] : operations)
    actions.push_back({{"at", 0}, {"call", call(type, method, args)}});
  write("input.json", json{{"actions", actions}}.dump());
  const e2e::Result r = run("--seconds 0.1 --input " + quoted(dir / "input.json"));
  // A script refused at loading would end the test here, before the rows are looked at.
  ASSERT_EQ(r.status, 0) << r.err;
  // The bracket after the index keeps row 1 from matching the message of row 10.
  for (std::size_t i = 0; i < operations.size(); ++i)
    EXPECT_THAT(r.out, ::testing::HasSubstr("actions[" + std::to_string(i) +
                                            "] at 0.000 s: call failed: no object with id"))
        << std::get<0>(operations[i]) << "." << std::get<1>(operations[i]);
}

}  // namespace
