// A fight end to end: the project in projects/fight holds a crowd of ten one-point units
// that meets an enemy formation of three, then a tower of four, then a boss of three. One
// melee pair trades one point a side per frame, so every enemy unit and every point of the
// tower costs exactly one unit; the three left bring the boss down, and that wins.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Strings = std::vector<std::string>;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string colored(const std::string& text) {
  return "<color=#f00>" + text + "</color>";
}

class FightE2ETest : public ::testing::Test {
 protected:
  fs::path project;
  fs::path out = fs::temp_directory_path() / ("troopline-fight-" + std::to_string(::getpid()));

  FightE2ETest() {
    const char* source = std::getenv("TROOPLINE_SOURCE_DIR");
    project = fs::path(source ? source : ".") / "tests" / "e2e" / "projects" / "fight";
    fs::create_directories(out);
  }
  ~FightE2ETest() override {
    std::error_code ec;
    fs::remove_all(out, ec);
  }

  int run(const std::string& extra) {
    const std::string command = quoted(TROOPLINE_EXE) + " run " + quoted(project) + " " + extra +
                                " >" + quoted(out / "stdout.txt") + " 2>" +
                                quoted(out / "stderr.txt") + " </dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

TEST_F(FightE2ETest, ACrowdBeatsAFormationATowerAndABossAndWins) {
  const fs::path trace = out / "trace.jsonl", dump = out / "dump.json";
  ASSERT_EQ(
      run("--seconds 40 --seed 3 --until win --trace " + quoted(trace) + " --dump " + quoted(dump)),
      0)
      << readFile(out / "stderr.txt");

  // The fight's own lines, in the order the fight made them, and the outcome.
  const Strings watched{"> FIND ENEMY FORMATION",
                        "> ENEMY FROMATION DESTROYED",
                        "> OnDestroyEnemyFormationCallback",
                        "> counterTower.onDestroy.AddListener",
                        "> ATTACK BOSS",
                        "> GAME MANAGER --> WIN "};
  Strings seen;
  int wins = 0, errors = 0;
  std::istringstream lines(readFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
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
