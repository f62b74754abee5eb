// A fight end to end: the project in projects/fight holds a crowd of ten one-point units
// that meets an enemy formation of three, then a tower of four, then a boss of three. One
// melee pair trades one point a side per frame, so every enemy unit and every point of the
// tower costs exactly one unit; the three left bring the boss down, and that wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::readFile;
using nlohmann::json;
using Strings = std::vector<std::string>;

std::string colored(const std::string& text) {
  return "<color=#f00>" + text + "</color>";
}

class FightE2ETest : public ::testing::Test {
 protected:
  fs::path project = e2e::testProject("fight");
  e2e::TempDir out{"fight"};

  e2e::Result run(const std::string& extra) {
    return e2e::runTroopline("run " + quoted(project) + " " + extra, out.path());
  }
};

TEST_F(FightE2ETest, ACrowdBeatsAFormationATowerAndABossAndWins) {
  const fs::path trace = out / "trace.jsonl", dump = out / "dump.json";
  const e2e::Result r =
      run("--seconds 40 --seed 3 --until win --trace " + quoted(trace) + " --dump " + quoted(dump));
  ASSERT_EQ(r.status, 0) << r.err;

  // The fight's own lines, in the order the fight made them, and the outcome.
  const Strings watched{"> FIND ENEMY FORMATION",
                        "> ENEMY FROMATION DESTROYED",
                        "> OnDestroyEnemyFormationCallback",
                        "> counterTower.onDestroy.AddListener",
                        "> ATTACK BOSS",
                        "> GAME MANAGER --> WIN "};
  Strings seen;
  int wins = 0, errors = 0;
  for (const json& e : e2e::traceLines(trace)) {
    if (e.contains("event") && e["event"] == "win") ++wins;
    if (!e.contains("log")) continue;
    if (e["log"] != "info") ++errors;
    const std::string text = e["text"].get<std::string>();
    for (const std::string& w : watched)
      // Every unit that reaches the boss captures it: repeats of a line are folded.
      if (text == colored(w) && (seen.empty() || seen.back() != w)) seen.push_back(w);
  }
  EXPECT_EQ(seen,
            (Strings{"> FIND ENEMY FORMATION", "> ENEMY FROMATION DESTROYED",
                     "> OnDestroyEnemyFormationCallback", "> FIND ENEMY FORMATION",
                     "> counterTower.onDestroy.AddListener", "> OnDestroyEnemyFormationCallback",
                     "> ATTACK BOSS", "> GAME MANAGER --> WIN "}));
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(errors, 0);

  // What is left: three units of the ten, no enemy, no tower, no boss, the broken tower.
  const json d = json::parse(readFile(dump));
  int units = 0, enemies = 0, broken = 0, listed = -1;
  bool tower = false, boss = false, formation = false;
  for (const json& o : d["objects"]) {
    const std::string name = o["name"];
    units += name == "Unit";
    enemies += name == "EnemyUnit";
    broken += name == "BrokenTower";
    tower = tower || name == "Tower";
    boss = boss || name == "Boss";
    formation = formation || name == "EnemyFormation";
    for (const json& c : o["components"])
      if (c["component"] == "UnitFormation") {
        listed = 0;
        for (const json& u : c["fields"]["units"]) listed += !u.is_null();
      }
  }
  EXPECT_EQ(units, 3);
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(enemies, 0);
  EXPECT_EQ(broken, 1);
  EXPECT_FALSE(tower);
  EXPECT_FALSE(boss);
  EXPECT_FALSE(formation);
}

}  // namespace
