// The player's crowd end to end: the projects in projects/crowd run a crowd of 4 units
// through a "+6" gate and then an "x3" gate, once without merging and once with it, and the
// dump's crowd is what the gate arithmetic and the merge table say.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using nlohmann::json;

class CrowdE2ETest : public ::testing::Test {
 protected:
  fs::path projects = e2e::testProject("crowd");
  e2e::TempDir out{"crowd"};

  // Runs a project for 8 s of game time and returns its dump.
  json run(const std::string& name) {
    const fs::path dump = out / (name + ".json");
    const e2e::Result r = e2e::runTroopline(
        "run " + quoted(projects / name) + " --seconds 8 --log raw --dump " + quoted(dump),
        out.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(e2e::readFile(dump), nullptr, false);
  }

  static const json* component(const json& dump, const std::string& id, const std::string& type) {
    for (const json& o : dump["objects"])
      if (o.value("id", "") == id)
        for (const json& c : o["components"])
          if (c["component"] == type) return &c;
    return nullptr;
  }

  // Live units of each level, from every UnitLevel in the scene.
  static std::map<int, int> levels(const json& dump) {
    std::map<int, int> count;
    for (const json& o : dump["objects"])
      for (const json& c : o["components"])
        if (c["component"] == "UnitLevel") ++count[c["fields"]["levelIndex"].get<int>()];
    return count;
  }
};

TEST_F(CrowdE2ETest, AddingThenMultiplyingGivesTheGateArithmetic) {
  const json dump = run("plain");
  ASSERT_FALSE(dump.is_discarded());
  const json* crowd = component(dump, "crowd", "UnitFormation");
  ASSERT_NE(crowd, nullptr);
  // 4 units, +6 makes 10, x3 makes 30; the halves off the crowd's line grant nothing.
  EXPECT_EQ((*crowd)["fields"]["units"].size(), 30u);
  EXPECT_EQ(levels(dump), (std::map<int, int>{{0, 30}}));
  const json* first = component(dump, "gate1", "CounterGate");
  const json* second = component(dump, "gate2", "CounterGate");
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)["fields"]["_used"], true);
  EXPECT_EQ((*second)["fields"]["_used"], true);
  // The crowd kept running past both gates.
  for (const json& o : dump["objects"]) {
    if (o.value("id", "") == "crowd") {
      EXPECT_GT(o["position"][2].get<double>(), 30);
    }
  }
}

TEST_F(CrowdE2ETest, WithMergingTheWavesMergeAndCascade) {
  const json dump = run("merge");
  ASSERT_FALSE(dump.is_discarded());
  const json* crowd = component(dump, "crowd", "UnitFormation");
  ASSERT_NE(crowd, nullptr);
  // 4 + 6 = 10 level-0 units: 9 merge into 3 of level 1, which (row 1 asks for 3 present)
  // merge into 1 of level 2; 1 of level 0 is left: 2 units reach the "x3" gate. It adds
  // 2 x 2 = 4 level-0 units: of the 5, 3 merge into 1 of level 1 and 2 are left.
  EXPECT_EQ((*crowd)["fields"]["units"].size(), 4u);
  EXPECT_EQ(levels(dump), (std::map<int, int>{{0, 2}, {1, 1}, {2, 1}}));
}

}  // namespace
