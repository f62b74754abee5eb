// Levels end to end: the project in projects/levels holds three level objects, and its
// input script wins the first level, then calls LevelManagement.NextLevel three times.
// Each call reloads the scene, starts the kept game state playing again and shows the
// next level object; past the last level the last one is shown again.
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

class LevelsE2ETest : public ::testing::Test {
 protected:
  fs::path project;
  fs::path out = fs::temp_directory_path() / ("troopline-levels-" + std::to_string(::getpid()));

  LevelsE2ETest() {
    const char* source = std::getenv("TROOPLINE_SOURCE_DIR");
    project = fs::path(source ? source : ".") / "tests" / "e2e" / "projects" / "levels";
    fs::create_directories(out);
  }
  ~LevelsE2ETest() override {
    std::error_code ec;
    fs::remove_all(out, ec);
  }

  // Runs the project with its input script; returns the exit status.
  int run(const std::string& extra) {
    const std::string command = quoted(TROOPLINE_EXE) + " run " + quoted(project) + " --input " +
                                quoted(project / "input.json") + " " + extra + " >" +
                                quoted(out / "stdout.txt") + " 2>" + quoted(out / "stderr.txt") +
                                " </dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

TEST_F(LevelsE2ETest, NextLevelReloadsTheSceneAndShowsTheNextLevelUpToTheLast) {
  const fs::path trace = out / "trace.jsonl", dump = out / "dump.json";
  ASSERT_EQ(run("--seconds 2.5 --trace " + quoted(trace) + " --dump " + quoted(dump)), 0)
      << readFile(out / "stderr.txt");

  // The level line of every load, each followed by the load's scene event; the win in
  // between.
  Strings events;
  std::istringstream lines(readFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
    if (e.contains("log"))
      events.push_back(e["log"].get<std::string>() + " " + e["text"].get<std::string>());
    else if (e["event"] == "scene")
      events.push_back("scene " + e["index"].dump());
    else if (e["event"] == "win")
      events.push_back("win");
  }
  EXPECT_EQ(events, (Strings{
                        "info <color=#f00>0 3</color>",
                        "scene 0",
                        "info <color=#f00>> GAME MANAGER --> WIN </color>",
                        "win",
                        "info <color=#f00>1 3</color>",
                        "scene 0",
                        "info <color=#f00>2 3</color>",
                        "scene 0",
                        "info <color=#f00>2 3</color>",
                        "scene 0",
                    }));

  // At the end: the last level shown, the kept game state at level 3 and playing again
  // after the win.
  const json d = json::parse(readFile(dump));
  Strings shown, hidden;
  int keptGames = 0;
  for (const json& o : d["objects"]) {
    const std::string id = o.value("id", "");
    if (id.starts_with("level") && id != "levels") (o["active"] ? shown : hidden).push_back(id);
    for (const json& c : o["components"])
      if (c["component"] == "GameManager" && o["kept"]) {
        ++keptGames;
        EXPECT_EQ(c["fields"]["Level"], 3);
        EXPECT_EQ(c["fields"]["CAN_INTERACT"], true);
        EXPECT_EQ(c["fields"]["GAME_ENDED"], false);
      }
  }
  EXPECT_EQ(shown, (Strings{"level3"}));
  EXPECT_EQ(hidden, (Strings{"level1", "level2"}));
  EXPECT_EQ(keptGames, 1);
}

}  // namespace
