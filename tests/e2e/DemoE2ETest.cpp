// The bundled demo end to end: levels/demo played with its own input script must win
// each of its three levels, the Win screen's button reloading the scene into the next
// through LevelManagement.NextLevel, whatever the seed. Checked on the trace's outcome and scene
// events and the level lines LevelManagement writes on every load ("<shown level index> <level
// count>"), so the test follows the game's story rather than a frozen recording of one run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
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
const std::string kLevelThreeLine = "<color=#f00>2 4</color>";
const std::string kLevelFourLine = "<color=#f00>3 4</color>";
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

TEST_P(DemoE2ETest, PlaysEveryLevelToAWinThroughItsScreens) {
  const fs::path trace = out / "trace.jsonl", dump = out / "dump.json";
  ASSERT_EQ(run(demo / "input.json", "--trace " + quoted(trace) + " --dump " + quoted(dump)), 0)
      << readFile(out / "stderr.txt");

  // The story in order: level lines, scene loads, outcomes, and the enemy formations that
  // fell, each with its frame. Every click of the script must be taken, so the log holds no
  // warning: a click on a screen that is not shown would be refused with one.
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
      if (text == kLevelOneLine || text == kLevelTwoLine || text == kLevelThreeLine ||
          text == kLevelFourLine || text == kFormationDestroyed)
        story.push_back({text, frame});
    } else if (e["event"] != "end") {
      story.push_back({e["event"].get<std::string>(), frame});
    }
  }
  EXPECT_THAT(problems, ::testing::IsEmpty());

  std::vector<std::string> order;
  for (const Step& s : story)
    if (order.empty() || order.back() != s.what) order.push_back(s.what);
  // Each level is shown, fought (formations fall in levels 1 to 3, the boss ends level 3,
  // the squad falls on the wall in level 4) and won before the Win screen's button loads
  // the next.
  EXPECT_EQ(order, (std::vector<std::string>{kLevelOneLine, "scene", kFormationDestroyed, "win",
                                             kLevelTwoLine, "scene", kFormationDestroyed, "win",
                                             kLevelThreeLine, "scene", kFormationDestroyed, "win",
                                             kLevelFourLine, "scene", "win"}));
  for (const Step& s : story) EXPECT_NE(s.what, "lose") << "frame " << s.frame;

  // The Win screen's button is clicked at 12.4 s, 27.4 s and 41.8 s; each level is won
  // with some time to spare before, the last one well within the minute.
  std::vector<int> wins, reloads;
  for (const Step& s : story) {
    if (s.what == "win" && (wins.size() == reloads.size())) wins.push_back(s.frame);
    if (s.what == "scene" && s.frame > 0) reloads.push_back(s.frame);
  }
  ASSERT_EQ(wins.size(), 4u);
  EXPECT_EQ(reloads, (std::vector<int>{744, 1644, 2508}));
  for (std::size_t i = 0; i < reloads.size(); ++i) EXPECT_LT(wins[i], reloads[i] - 30) << i;
  EXPECT_LT(wins[3], 60 * 60 - 180);

  // The world turns once in level 1, after its last fight and before its win.
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_LT(turns[0], wins[0]);

  // The summary shows each level's outcome, and counts the coins of the levels in the kept
  // wallet: level 1's row of four and the four its bend swings onto the track, and level
  // 2's row of four.
  const std::string summary = readFile(out / "stdout.txt");
  for (const char* level : {"1", "2", "3", "4"})
    EXPECT_THAT(summary, ContainsRegex(std::string("outcome: win \\(first at [0-9.]+ s, frame "
                                                   "[0-9]+, level ") +
                                       level + "[;)]"));
  EXPECT_THAT(summary, ::testing::HasSubstr("\ncoins: 12\n"));

  // At the end the Win screen is shown alone.
  const json d = json::parse(readFile(dump));
  std::map<std::string, const json*> byId;
  for (const json& o : d["objects"])
    if (o.contains("id")) byId[o["id"].get<std::string>()] = &o;
  const auto enabled = [&](const std::string& id, const std::string& type) {
    for (const json& c : byId.at(id)->at("components"))
      if (c["component"] == type) return c["enabled"].get<bool>();
    return false;
  };
  for (const char* screen : {"start", "battle", "pause", "win", "lose"}) {
    const bool shown = std::string(screen) == "win";
    EXPECT_EQ(enabled(screen, "Canvas"), shown) << screen;
    EXPECT_EQ(enabled(screen, "UIRaycaster"), shown) << screen;
  }
}

// The last level, reached by two NextLevel calls at the start: the crowd takes the better
// gates, beats the formation and the tower, and runs into the boss, whose fall wins the
// level before the crowd gets anywhere near the finish line behind it.
const char* kBossLevelScript = R"({ "actions": [
  { "at": 0.1, "call": { "target": { "ref": "levels", "component": "LevelManagement" },
                         "method": "NextLevel" } },
  { "at": 0.2, "call": { "target": { "ref": "levels", "component": "LevelManagement" },
                         "method": "NextLevel" } },
  { "at": 0.4, "click": "playButton" },
  { "at": 0.5, "slider": "slider", "to": 0.17, "over": 0.4 },
  { "at": 1.0, "release": "slider" },
  { "at": 2.0, "slider": "slider", "to": 0.83, "over": 0.4 },
  { "at": 2.5, "release": "slider" },
  { "at": 5.0, "slider": "slider", "to": 0.5, "over": 0.4 },
  { "at": 5.5, "release": "slider" },
  { "at": 8.8, "slider": "slider", "to": 0.83, "over": 0.4 },
  { "at": 9.3, "release": "slider" },
  { "at": 10.4, "slider": "slider", "to": 0.5, "over": 0.4 },
  { "at": 10.9, "release": "slider" }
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

// Level 3 played to its win and dumped: the camera has followed the crowd to the boss
// without ever turning, and the flag at the finish has been raised though the crowd never
// got there.
TEST_P(DemoE2ETest, TheCameraFollowsTheCrowdAndTheFlagRisesOnTheWin) {
  const fs::path input = out / "boss.json", dump = out / "dump.json";
  std::ofstream(input) << kBossLevelScript;
  // The boss falls at about 13.5 s; the flag takes a second to go up.
  ASSERT_EQ(run(input, "--seconds 16 --dump " + quoted(dump)), 0) << readFile(out / "stderr.txt");
  const json d = json::parse(readFile(dump));
  std::map<std::string, const json*> byId;
  for (const json& o : d["objects"])
    if (o.contains("id")) byId[o["id"].get<std::string>()] = &o;
  const json& camera = *byId.at("l3camera");
  const json& crowd = *byId.at("l3crowd");
  EXPECT_GT(camera["position"][2].get<double>(), 90);
  EXPECT_NEAR(camera["position"][2].get<double>(), crowd["position"][2].get<double>() - 9, 3);
  EXPECT_NEAR(camera["rotation"][0].get<double>(), 35, 1e-3);
  EXPECT_NEAR(byId.at("l3finish/flag/cloth")->at("position")[1].get<double>(), 3, 1e-3);
  EXPECT_NEAR(byId.at("l3finish/flag/sleeve")->at("position")[1].get<double>(), 0, 1e-3);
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

// Seed 2 once won level 1 a frame or two before the click, seed 3 once left a squad figure
// stuck behind the figures the oil had caught.
INSTANTIATE_TEST_SUITE_P(Seeds, DemoE2ETest, ::testing::Values(0, 1, 2, 3));

}  // namespace
