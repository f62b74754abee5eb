// The public operations of the game's components, overloads included, can be bound from level
// data's event lists and called from input scripts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/UnitAnimation.h"
#include "combat/UnitHp.h"
#include "platform/core/World.h"
#include "platform/data/InputScript.h"
#include "platform/data/Project.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Writes a small project to disk and loads it through tl::Project, so that component names,
// methods and arguments go through JSON rather than C++ calls. A test calls load first; the other
// helpers use the project and world it sets up.
class BindableOperations : public ::testing::Test {
 protected:
  // The process id keeps test runs side by side from sharing a folder; tests in one process reuse
  // the name one after another, as the destructor removes the folder.
  fs::path folder =
      fs::temp_directory_path() / ("troopline-bindable-" + std::to_string(::getpid()));
  std::unique_ptr<tl::Project> project;
  tl::World world;

  ~BindableOperations() override {
    // Given an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  void load(const std::string& objects) {
    fs::create_directories(folder);
    // `objects` is the text of a JSON array, set into a single scene. The temporary stream closes
    // at the end of this statement, so the file is complete before Project::load reads it.
    std::ofstream(folder / "project.json")
        << R"({"scenes": [{"name": "Main", "objects": )" + objects + "}]}";
    std::vector<tl::Diagnostic> errors;
    project = tl::Project::load(folder, errors);
    std::string all;
    for (auto& e : errors) all += e.text() + "\n";
    ASSERT_NE(project, nullptr) << all;
    project->install(world);
    world.loadSceneNow(0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(0.1);
  }
  template <class T>
  T& component(const std::string& id) {
    tl::GameObject* o = project->findById(world, id);
    EXPECT_NE(o, nullptr) << id;
    return *o->getComponent<T>();
  }
  // The target is the object with id "u" in every call. The tests take an empty string to mean
  // that the call went through.
  std::string call(const std::string& component, const std::string& method, const json& args) {
    return project->call(
        world,
        {{"target", {{"ref", "u"}, {"component", component}}}, {"method", method}, {"args", args}});
  }
};

// Hit points go 5, 4, 3, 1: a call without arguments, a click whose event names none either, then
// a call with 2.
TEST_F(BindableOperations, ReduceHpWithoutArgumentsTakesOnePointFromAnEventOrACall) {
  load(R"([
    {"id": "u", "components": [{"component": "UnitHp", "hpCount": 5}]},
    {"id": "hit", "components": [{"component": "Button", "onClick": [
      {"target": {"ref": "u", "component": "UnitHp"}, "method": "ReduceHp"}]}]}])");
  frames(1);
  // An explicit empty array, since empty braces would make a JSON null.
  EXPECT_EQ(call("UnitHp", "ReduceHp", json::array()), "");
  EXPECT_EQ(component<UnitHp>("u").currentHpCount, 4);
  ASSERT_TRUE(component<tl::Button>("hit").click());
  EXPECT_EQ(component<UnitHp>("u").currentHpCount, 3);
  EXPECT_EQ(call("UnitHp", "ReduceHp", {2}), "");
  EXPECT_EQ(component<UnitHp>("u").currentHpCount, 1);
}

TEST_F(BindableOperations, StartAnimationWithADelayReachesTheAnimatorWhenTheDelayIsOver) {
  load(R"([{"id": "u", "components": [{"component": "Animator"},
    {"component": "UnitAnimation", "_animator": {"ref": "u"}}]}])");
  frames(1);
  auto& animator = component<tl::Animator>("u");
  EXPECT_EQ(call("UnitAnimation", "StartAnimation", {7, 0.5}), "");
  // The index changes at once, but the animator has no such parameter until the delay is over.
  EXPECT_EQ(component<UnitAnimation>("u").currentIndex, 7);
  EXPECT_FALSE(animator.HasParameter("animation"));
  // Six frames of 0.1 s make 0.6 s, one frame more than the 0.5 s delay, which leaves room for
  // rounding in the summed time.
  frames(6);
  EXPECT_EQ(animator.GetInteger("animation"), 7);

  // Without arguments the current index is what gets sent, so 3 is put there first; it arrives
  // with no frame in between.
  component<UnitAnimation>("u").currentIndex = 3;
  EXPECT_EQ(call("UnitAnimation", "StartAnimation", json::array()), "");
  EXPECT_EQ(animator.GetInteger("animation"), 3);
}

// Every public operation of the game's components, with arguments of its kinds: an input
// script naming it loads (the checks are those of level data's event lists).
TEST(BindableOperationsList, EachPublicOperationIsKnownWithItsArguments) {
  // nlohmann reads braces as an object when each element is a pair starting with a string, and as
  // an array otherwise. So {{{"ref", "unit"}}} is one object argument, and one more pair of braces
  // makes that argument a list of objects.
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
  };
  for (const auto& [type, method, args] : operations) {
    // One call action at time 0. The script is only parsed, never run, so the target x need not
    // exist and no project or world is set up.
    const json script = {{"actions",
                          {{{"at", 0},
                            {"call",
                             {{"target", {{"ref", "x"}, {"component", type}}},
                              {"method", method},
                              {"args", args}}}}}}};
    std::vector<tl::Diagnostic> errors;
    const bool loaded = tl::InputScript::parse(script, "input.json", errors).has_value();
    // EXPECT rather than ASSERT lets the loop go on to the remaining rows, and the fresh `errors`
    // ties the message to this one.
    EXPECT_TRUE(loaded) << type << "." << method << " " << args.dump() << ": "
                        << (errors.empty() ? "" : errors[0].text());
  }
}

}  // namespace
