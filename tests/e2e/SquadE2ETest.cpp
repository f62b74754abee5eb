// The walking squad end to end. projects/squad/walk: six figures scattered around the
// origin walk forward into a row of six neutral figures, recruit the ones they touch, and
// all walk on into a lethal wall; the emptied squad wins the game a second later.
// projects/squad/slide: a slider dragged and released snaps to a zone, and the formation
// grid of that zone is in the dump.
#include <gtest/gtest.h>

#include <cstdio>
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
using Grid = std::vector<std::vector<int>>;

struct SquadE2ETest : ::testing::Test {
  e2e::TempDir out{"squad"};

  e2e::Result run(const std::string& project, const std::string& extra) {
    return e2e::runTroopline("run " + quoted(e2e::testProject("squad/" + project)) + " " + extra,
                             out.path());
  }
  // The fields of the first component of that type in a dump.
  static json fieldsOf(const json& dump, const std::string& type) {
    for (const json& o : dump["objects"])
      for (const json& c : o["components"])
        if (c["component"] == type) return c["fields"];
    return json();
  }
  static int lines(const fs::path& trace, const std::string& text) {
    int n = 0;
    for (const json& e : e2e::traceLines(trace)) n += e.contains("text") && e["text"] == text;
    return n;
  }
  static int events(const fs::path& trace, const std::string& name) {
    int n = 0;
    for (const json& e : e2e::traceLines(trace)) n += e.value("event", "") == name;
    return n;
  }
};

TEST_F(SquadE2ETest, TheSquadRecruitsDiesOnTheWallAndWinsASecondAfterItsLastFigure) {
  const fs::path trace = out / "trace.jsonl";
  e2e::Result r = run("walk", "--seconds 12 --until win --log raw --trace " + quoted(trace));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GE(lines(trace, "<color=#00f>INTERRACT</color>"), 1);
  EXPECT_EQ(events(trace, "win"), 1);
  double win = -1;
  for (const json& e : e2e::traceLines(trace))
    if (e.value("event", "") == "win") win = e["t"].get<double>();
  ASSERT_GT(win, 1.5);
  EXPECT_NE(r.out.find("\nsquad: 0\n"), std::string::npos) << r.out;

  // Midway the recruits have joined: more figures than were scattered.
  const fs::path mid = out / "mid.json";
  r = run("walk", "--seconds 2.5 --dump " + quoted(mid));
  ASSERT_EQ(r.status, 0) << r.err;
  const json midSquad = fieldsOf(json::parse(readFile(mid)), "UnitsController");
  EXPECT_GT(midSquad["UnitCount"].get<int>(), 6);

  // Just over a second before the win the last figure still walks; just under, the squad
  // is empty, its label says 0, and the game is not won yet.
  const fs::path before = out / "before.json", after = out / "after.json";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", win - 1.1);
  r = run("walk", std::string("--seconds ") + seconds + " --dump " + quoted(before));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GE(fieldsOf(json::parse(readFile(before)), "UnitsController")["UnitCount"].get<int>(), 1);
  std::snprintf(seconds, sizeof seconds, "%.3f", win - 0.9);
  const fs::path afterTrace = out / "after.jsonl";
  r = run("walk", std::string("--seconds ") + seconds + " --dump " + quoted(after) + " --trace " +
                      quoted(afterTrace));
  ASSERT_EQ(r.status, 0) << r.err;
  const json emptied = json::parse(readFile(after));
  EXPECT_EQ(fieldsOf(emptied, "UnitsController")["UnitCount"], 0);
  EXPECT_EQ(fieldsOf(emptied, "Text")["text"], "0");
  EXPECT_EQ(events(afterTrace, "win"), 0);
}

TEST_F(SquadE2ETest, AReleasedSliderSnapsAndTheDumpHoldsThatZonesGrid) {
  const std::string input = quoted(e2e::testProject("squad/slide") / "input.json");
  struct Case {
    const char* seconds;
    double slider;
    const char* formation;
    Grid grid;
  };
  // Eight figures. Dragged to the left end and back into the gap, then let go: the
  // slider returns to 0 and the grid holds lines along the direction of travel. Then to
  // the right end, back into the gap, let go: 1, and lines across.
  const std::vector<Case> cases = {
      {"2.5",
       0,
       "VerticalCenter",
       {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}}},
      {"5",
       1,
       "Horizontal",
       {{0, 0, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const fs::path dump = out / "dump.json";
    const e2e::Result r =
        run("slide", "--input " + input + " --seconds " + c.seconds + " --dump " + quoted(dump));
    ASSERT_EQ(r.status, 0) << r.err;
    const json d = json::parse(readFile(dump));
    EXPECT_DOUBLE_EQ(fieldsOf(d, "Slider")["value"].get<double>(), c.slider);
    EXPECT_DOUBLE_EQ(fieldsOf(d, "SlideInput")["currentSlideValue"].get<double>(), c.slider);
    const json formation = fieldsOf(d, "FormationConstructor");
    EXPECT_EQ(formation["_currentFomationType"], c.formation);
    EXPECT_EQ(formation["_formationGrid"].get<Grid>(), c.grid);
  }
}

}  // namespace
