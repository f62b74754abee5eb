// The bundled demo end to end: levels/demo played with its own input script must win
// level 1, reload the scene through LevelManagement.NextLevel and play on into level 2,
// whatever the seed. Checked on the trace's outcome and scene events and the level lines
// LevelManagement writes on every load ("<shown level index> <level count>"), so the
// test follows the game's story rather than a frozen recording of one run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::readFile;
using nlohmann::json;
using ::testing::ContainsRegex;

const std::string kLevelOneLine = "<color=#f00>0 4</color>";
const std::string kLevelTwoLine = "<color=#f00>1 4</color>";
const std::string kFormationDestroyed = "<color=#f00>> ENEMY FROMATION DESTROYED</color>";
// Level 1's bend names the crowd's sensor that set its turn off.
const std::string kBendTurned = "<color=#f00>FinishSensor</color>";

class DemoE2ETest : public ::testing::TestWithParam<int> {
 protected:
  fs::path demo = e2e::sourceDir() / "levels" / "demo";
  e2e::TempDir scratch{"demo-" + std::to_string(GetParam())};
  const fs::path& out = scratch.path();

  // Plays the demo with an input script (60 s unless `extra` says otherwise); returns the
  // exit status.
  int run(const fs::path& input, const std::string& extra) {
    return e2e::runTroopline("run " + quoted(demo) + " --input " + quoted(input) + " --seed " +
                                 std::to_string(GetParam()) + " --log plain " + extra,
                             out)
        .status;
  }
};

TEST_P(DemoE2ETest, WinsLevelOneThenReloadsIntoLevelTwoAndFightsThere) {
  const fs::path trace = out / "trace.jsonl";
  ASSERT_EQ(run(demo / "input.json", "--trace " + quoted(trace)), 0)
      << readFile(out / "stderr.txt");

  // The story in order: level lines, scene loads, outcomes, and the enemy formations that
  // fell, each with its frame.
  struct Step {
    std::string what;
    int frame;
  };
  std::vector<Step> story;
  std::vector<int> turns;
  std::vector<std::string> problems;
  std::istringstream lines(readFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
    const int frame = e["frame"];
    if (e.contains("log")) {
      const std::string text = e["text"];
      if (e["log"] != "info") problems.push_back(e["log"].get<std::string>() + ": " + text);
      if (text == kBendTurned) turns.push_back(frame);
      if (text == kLevelOneLine || text == kLevelTwoLine || text == kFormationDestroyed)
        story.push_back({text, frame});
    } else if (e["event"] != "end") {
      story.push_back({e["event"].get<std::string>(), frame});
    }
  }
  EXPECT_THAT(problems, ::testing::IsEmpty());

  std::vector<std::string> order;
  for (const Step& s : story)
    if (order.empty() || order.back() != s.what) order.push_back(s.what);
  // Level 1 is shown at start; a formation falls and the level is won before anything
  // reloads; the next load shows level 2, whose first formation falls too. A win in level 2
  // is welcome but not required.
  ASSERT_GE(order.size(), 7u) << ::testing::PrintToString(order);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 7),
            (std::vector<std::string>{kLevelOneLine, "scene", kFormationDestroyed, "win",
                                      kLevelTwoLine, "scene", kFormationDestroyed}));
  for (const Step& s : story) EXPECT_NE(s.what, "lose") << "frame " << s.frame;

  // Level 1 is won well before the scripted NextLevel call at 19 s (frame 1140).
  int firstWin = -1, reload = -1;
  for (const Step& s : story) {
    if (s.what == "win" && firstWin < 0) firstWin = s.frame;
    if (s.what == "scene" && s.frame > 0 && reload < 0) reload = s.frame;
  }
  EXPECT_GT(firstWin, 0);
  EXPECT_LT(firstWin, 19 * 60 - 60);
  EXPECT_EQ(reload, 19 * 60);

  // The world turns once in level 1, after its last fight and before its win.
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_LT(turns[0], firstWin);

  // The summary names the level the first win came in, and counts the coins of both levels
  // in the kept wallet: level 1's row of four and the four its bend swings onto the track,
  // and level 2's row of four.
  const std::string summary = readFile(out / "stdout.txt");
  EXPECT_THAT(summary,
              ContainsRegex("outcome: win \\(first at [0-9.]+ s, frame [0-9]+, level 1[;)]"));
  EXPECT_THAT(summary, ::testing::HasSubstr("\ncoins: 12\n"));
}

// The last level, reached by two NextLevel calls at the start: the crowd takes the better
// gates, beats the formation and the tower, and runs into the boss, whose fall wins the
// level before the crowd gets anywhere near the finish line behind it.
const char* kBossLevelScript = R"({ "actions": [
  { "at": 0.1, "call": { "target": { "ref": "levels", "component": "LevelManagement" },
                         "method": "NextLevel" } },
  { "at": 0.2, "call": { "target": { "ref": "levels", "component": "LevelManagement" },
                         "method": "NextLevel" } },
  { "at": 0.5, "slider": "slider", "to": 0.17, "over": 0.4 },
  { "at": 1.0, "release": "slider" },
  { "at": 3.5, "slider": "slider", "to": 0.83, "over": 0.5 },
  { "at": 4.1, "release": "slider" },
  { "at": 8.0, "slider": "slider", "to": 0.5, "over": 0.5 },
  { "at": 8.6, "release": "slider" },
  { "at": 14.5, "slider": "slider", "to": 0.83, "over": 0.5 },
  { "at": 15.1, "release": "slider" },
  { "at": 17.5, "slider": "slider", "to": 0.5, "over": 0.5 },
  { "at": 18.1, "release": "slider" }
] })";

TEST_P(DemoE2ETest, TheLastLevelIsWonByBringingDownTheBoss) {
  const fs::path input = out / "boss.json", trace = out / "trace.jsonl", dump = out / "dump.json";
  std::ofstream(input) << kBossLevelScript;
  ASSERT_EQ(
      run(input, "--seconds 40 --until win --trace " + quoted(trace) + " --dump " + quoted(dump)),
      0)
      << readFile(out / "stderr.txt");

  std::vector<std::string> milestones;
  std::istringstream lines(readFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
    const std::string what = e.value(e.contains("log") ? "text" : "event", std::string());
    if (what == "<color=#f00>2 4</color>" || what == "<color=#f00>> ATTACK BOSS</color>" ||
        what == "win" || what == "lose")
      if (milestones.empty() || milestones.back() != what) milestones.push_back(what);
  }
  EXPECT_EQ(milestones, (std::vector<std::string>{"<color=#f00>2 4</color>",
                                                  "<color=#f00>> ATTACK BOSS</color>", "win"}));

  // The boss is gone and the crowd stands short of the finish line.
  const json d = json::parse(readFile(dump));
  double crowdZ = -1, finishZ = -1;
  for (const json& o : d["objects"]) {
    const std::string id = o.value("id", "");
    EXPECT_FALSE(id.starts_with("l3boss")) << id << " still stands";
    if (id == "l3crowd") crowdZ = o["position"][2];
    if (id == "l3finish") finishZ = o["position"][2];
  }
  EXPECT_GT(crowdZ, 90);
  EXPECT_LT(crowdZ, finishZ - 5);
}

// The squad level, reached by three NextLevel calls: eight scattered figures and the main
// figure walk on their own, recruit the neutral figures of two rows they run into, and the
// whole squad falls on the saw wall at the end; a second after the last figure, the level
// is won.
const char* kSquadLevelScript = R"({ "actions": [
  { "at": 0.1, "call": { "target": { "ref": "levels", "component": "LevelManagement" },
                         "method": "NextLevel" } },
  { "at": 0.2, "call": { "target": { "ref": "levels", "component": "LevelManagement" },
                         "method": "NextLevel" } },
  { "at": 0.3, "call": { "target": { "ref": "levels", "component": "LevelManagement" },
                         "method": "NextLevel" } }
] })";

TEST_P(DemoE2ETest, TheSquadLevelIsWonASecondAfterTheSquadFallsOnTheWall) {
  const fs::path input = out / "squad.json", trace = out / "trace.jsonl", dump = out / "dump.json";
  std::ofstream(input) << kSquadLevelScript;
  ASSERT_EQ(
      run(input, "--seconds 30 --until win --trace " + quoted(trace) + " --dump " + quoted(dump)),
      0)
      << readFile(out / "stderr.txt");

  std::vector<std::string> milestones, problems;
  std::istringstream lines(readFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
    if (e.contains("log") && e["log"] != "info") problems.push_back(e["text"]);
    const std::string what = e.value(e.contains("log") ? "text" : "event", std::string());
    if (what == "<color=#f00>3 4</color>" || what == "<color=#00f>INTERRACT</color>" ||
        what == "win" || what == "lose")
      if (milestones.empty() || milestones.back() != what) milestones.push_back(what);
  }
  EXPECT_THAT(problems, ::testing::IsEmpty());
  EXPECT_EQ(milestones, (std::vector<std::string>{"<color=#f00>3 4</color>",
                                                  "<color=#00f>INTERRACT</color>", "win"}));
  EXPECT_THAT(readFile(out / "stdout.txt"), ::testing::HasSubstr("\nsquad: 0\n"));

  // Recruited neutral figures are gone with the squad; the label shows the empty squad.
  const json d = json::parse(readFile(dump));
  int neutralsLeft = 0;
  std::string label;
  for (const json& o : d["objects"]) {
    const std::string id = o.value("id", "");
    neutralsLeft += id.starts_with("l4neutral");
    if (id == "l4count")
      for (const json& c : o["components"])
        if (c["component"] == "Text") label = c["fields"]["text"];
  }
  EXPECT_LT(neutralsLeft, 13);
  EXPECT_EQ(label, "0");
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoE2ETest, ::testing::Values(0, 1));

}  // namespace
