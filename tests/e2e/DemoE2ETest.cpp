// The bundled demo end to end: levels/demo played with its own input script must win
// level 1, reload the scene through LevelManagement.NextLevel and play on into level 2,
// whatever the seed. Checked on the trace's outcome and scene events and the level lines
// LevelManagement writes on every load ("<shown level index> <level count>"), so the
// test follows the game's story rather than a frozen recording of one run.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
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
using ::testing::HasSubstr;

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

const std::string kLevelOneLine = "<color=#f00>0 3</color>";
const std::string kLevelTwoLine = "<color=#f00>1 3</color>";
const std::string kFormationDestroyed = "<color=#f00>> ENEMY FROMATION DESTROYED</color>";

class DemoE2ETest : public ::testing::TestWithParam<int> {
 protected:
  fs::path demo;
  fs::path out = fs::temp_directory_path() / ("troopline-demo-" + std::to_string(::getpid()) +
                                              "-" + std::to_string(GetParam()));

  DemoE2ETest() {
    const char* source = std::getenv("TROOPLINE_SOURCE_DIR");
    demo = fs::path(source ? source : ".") / "levels" / "demo";
    fs::create_directories(out);
  }
  ~DemoE2ETest() override {
    std::error_code ec;
    fs::remove_all(out, ec);
  }

  // Plays the demo's default 60 s with its bundled script; returns the exit status.
  int run(const fs::path& trace) {
    const std::string command = quoted(TROOPLINE_EXE) + " run " + quoted(demo) + " --input " +
                                quoted(demo / "input.json") + " --seed " +
                                std::to_string(GetParam()) + " --log plain --trace " +
                                quoted(trace) + " >" + quoted(out / "stdout.txt") + " 2>" +
                                quoted(out / "stderr.txt") + " </dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

TEST_P(DemoE2ETest, WinsLevelOneThenReloadsIntoLevelTwoAndFightsThere) {
  const fs::path trace = out / "trace.jsonl";
  ASSERT_EQ(run(trace), 0) << readFile(out / "stderr.txt");

  // The story in order: level lines, scene loads, outcomes, and the enemy formations that
  // fell, each with its frame.
  struct Step {
    std::string what;
    int frame;
  };
  std::vector<Step> story;
  std::vector<std::string> problems;
  std::istringstream lines(readFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
    const int frame = e["frame"];
    if (e.contains("log")) {
      const std::string text = e["text"];
      if (e["log"] != "info") problems.push_back(e["log"].get<std::string>() + ": " + text);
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

  EXPECT_THAT(readFile(out / "stdout.txt"), HasSubstr("outcome: win (first at "));
  EXPECT_THAT(readFile(out / "stdout.txt"), HasSubstr(", level 1"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoE2ETest, ::testing::Values(0, 1));

}  // namespace
