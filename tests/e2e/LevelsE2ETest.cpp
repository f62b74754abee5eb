// Levels end to end: the project in projects/levels holds three level objects, and its
// input script wins the first level, then calls LevelManagement.NextLevel three times.
// Each call reloads the scene, starts the kept game state playing again and shows the
// next level object; past the last level the last one is shown again.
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

class LevelsE2ETest : public ::testing::Test {
 protected:
  fs::path project = e2e::testProject("levels");
  e2e::TempDir out{"levels"};

  // Runs the project with its input script.
  e2e::Result run(const std::string& extra) {
    return e2e::runTroopline(
        "run " + quoted(project) + " --input " + quoted(project / "input.json") + " " + extra,
        out.path());
  }
};

TEST_F(LevelsE2ETest, NextLevelReloadsTheSceneAndShowsTheNextLevelUpToTheLast) {
  const fs::path trace = out / "trace.jsonl", dump = out / "dump.json";
  const e2e::Result r = run("--seconds 2.5 --trace " + quoted(trace) + " --dump " + quoted(dump));
  ASSERT_EQ(r.status, 0) << r.err;

  // The level line of every load, each followed by the load's scene event; the win in
  // between.
  Strings events;
  for (const json& e : e2e::traceLines(trace)) {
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
