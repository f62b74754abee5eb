// `troopline run --report DIR` end to end on the bundled demo: the page lists every level
// with its outcome, gates and fights; it reads in a real browser (headless Chromium, its
// scripts run) with the plot and a map with the crowd's path for each level; and gathering
// it changes nothing in the run. Also the log's --collapse and --timestamps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::readFile;
using ::testing::HasSubstr;
using ::testing::Not;

fs::path demo() {
  return e2e::sourceDir() / "levels" / "demo";
}

std::string demoRun(const std::string& extra) {
  return "run " + quoted(demo()) + " --input " + quoted(demo() / "input.json") + " " + extra;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The value of every `attribute="..."` that follows `start` in the page, in order (std::regex
// is not used: g++ 12 warns inside it under the sanitizers).
std::vector<std::string> valuesAfter(const std::string& page, const std::string& start) {
  std::vector<std::string> values;
  for (std::size_t at = page.find(start); at != std::string::npos; at = page.find(start, at + 1)) {
    const std::size_t from = at + start.size();
    values.push_back(page.substr(from, page.find('"', from) - from));
  }
  return values;
}

// "[12.340] ": the game time a stamped line starts with.
bool stamped(const std::string& line) {
  const std::size_t dot = line.find('.'), close = line.find("] ");
  if (line.empty() || line[0] != '[' || dot == std::string::npos || close != dot + 4 || dot < 2)
    return false;
  for (std::size_t i = 1; i < close; ++i)
    if (i != dot && !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  return true;
}

// The whole demo is played once, with its report, for every test of the suite.
class ReportE2ETest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new e2e::TempDir("report");
    status_ = e2e::runTroopline(demoRun("--log plain --report " + quoted(*scratch_ / "report")),
                                scratch_->path())
                  .status;
    page_ = readFile(*scratch_ / "report" / "report.html");
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  static e2e::TempDir* scratch_;
  static int status_;
  static std::string page_;
};

e2e::TempDir* ReportE2ETest::scratch_ = nullptr;
int ReportE2ETest::status_ = -1;
std::string ReportE2ETest::page_;

TEST_F(ReportE2ETest, ListsEveryLevelWithItsWinGatesAndFights) {
  ASSERT_EQ(status_, 0);
  for (const char* level : {"level 1", "level 2", "level 3", "level 4"})
    EXPECT_THAT(page_, HasSubstr("<h2>" + std::string(level) +
                                 " <span class=\"badge win\">win</span></h2>"));
  EXPECT_EQ(count(page_, "<section class=\"card level\""), 4);
  EXPECT_EQ(count(page_, "data-outcome=\"win\""), 4);
  // Level 1 of the demo: a "+10" gate taken from 6 units to 16, then fights that cost units.
  EXPECT_THAT(page_, HasSubstr("gate <b>+10</b></td><td class=\"num\">6 \xe2\x86\x92 16"));
  EXPECT_THAT(page_, HasSubstr("fight with <b>EnemyFormation</b>"));
  EXPECT_THAT(page_, HasSubstr("fight with <b>Tower</b>"));
  EXPECT_THAT(page_, HasSubstr("at the finish</td>"));
}

// Where Chromium lives, or empty.
std::string chromium() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return name;
  }
  return "";
}

TEST_F(ReportE2ETest, ReadsInHeadlessChromiumWithThePlotAndAMapForEachLevel) {
  ASSERT_EQ(status_, 0);
  const std::string browser = chromium();
  if (browser.empty())
    GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it): the report "
                    "page was not opened in a browser";
  const fs::path dom = *scratch_ / "dom.html", log = *scratch_ / "chromium.txt";
  std::string command = "timeout 120 " + browser +
                        " --headless --disable-gpu --no-first-run --disable-background-networking "
                        "--disable-component-update --disable-sync --enable-logging=stderr "
                        "--user-data-dir=" +
                        quoted(*scratch_ / "profile");
  if (::geteuid() == 0) command += " --no-sandbox";  // Chromium refuses root otherwise
  command += " --dump-dom " + quoted("file://" + (*scratch_ / "report" / "report.html").string()) +
             " >" + quoted(dom) + " 2>" + quoted(log) + " </dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);
  const std::string page = readFile(dom);

  // The page's script ran to its end and added the plot's cursor.
  EXPECT_THAT(page, HasSubstr("data-ready=\"yes\""));
  EXPECT_THAT(page, HasSubstr("<line id=\"cursor\""));
  EXPECT_THAT(readFile(log), Not(HasSubstr("Uncaught")));
  // The plot: the units' step line through the whole run, with a mark for each outcome.
  EXPECT_THAT(page, HasSubstr("<svg id=\"plot\""));
  const std::vector<std::string> units = valuesAfter(page, "<path class=\"units\" d=\"");
  ASSERT_EQ(units.size(), 1u);
  EXPECT_GT(count(units[0], "V"), 20);
  EXPECT_EQ(count(page, "<line class=\"outcome win\""), 4);
  // A map for each level, each with the crowd's path across it.
  EXPECT_EQ(count(page, "<svg class=\"map\""), 4);
  const std::vector<std::string> paths = valuesAfter(page, "<polyline class=\"path\" points=\"");
  for (const std::string& points : paths)
    EXPECT_GT(count(points, ","), 10) << "a path of a few points only";
  EXPECT_EQ(paths.size(), 4u);
}

TEST(ReportRunTest, GatheringTheReportChangesNothingInTheRun) {
  e2e::TempDir scratch("report-same");
  const std::string run = demoRun("--seconds 12 --log plain --trace ");
  ASSERT_EQ(
      e2e::runTroopline(run + quoted(scratch / "a.jsonl") + " --report " + quoted(scratch / "a"),
                        scratch.path())
          .status,
      0);
  const std::string withReport = readFile(scratch / "stdout.txt");
  ASSERT_EQ(e2e::runTroopline(run + quoted(scratch / "b.jsonl"), scratch.path()).status, 0);
  const std::string without = readFile(scratch / "stdout.txt");
  ASSERT_EQ(
      e2e::runTroopline(run + quoted(scratch / "c.jsonl") + " --report " + quoted(scratch / "c"),
                        scratch.path())
          .status,
      0);
  EXPECT_EQ(readFile(scratch / "a.jsonl"), readFile(scratch / "b.jsonl"));
  // The log and summary too, but for the line that says where the report went.
  const std::string reportLine =
      "report: " + (scratch / "a" / "report.html").generic_string() + "\n";
  ASSERT_THAT(withReport, HasSubstr(reportLine));
  EXPECT_EQ(withReport.substr(0, withReport.find(reportLine)) +
                withReport.substr(withReport.find(reportLine) + reportLine.size()),
            without);
  const std::string page = readFile(scratch / "a" / "report.html");
  EXPECT_THAT(page, HasSubstr("</html>"));
  EXPECT_EQ(page, readFile(scratch / "c" / "report.html"));
}

TEST(ReportRunTest, AFolderThatCannotBeMadeStopsTheRunBeforeItStarts) {
  e2e::TempDir scratch("report-bad");
  std::ofstream(scratch / "taken") << "x";
  for (const std::string& dir : {std::string("taken"), std::string("taken/sub")}) {
    const e2e::Result r =
        e2e::runTroopline(demoRun("--report " + quoted(scratch / dir)), scratch.path());
    EXPECT_EQ(r.status, 2) << dir;
    EXPECT_EQ(r.out, "") << dir;
    EXPECT_EQ(count(r.err, "\n"), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("error: " + (scratch / dir).generic_string() + ": ")) << r.err;
  }
}

// The log printed to a pipe: one line an entry unless --collapse asks otherwise; with
// --timestamps each line starts with the game time.
struct LogCase {
  const char* name;
  const char* options;
  bool collapsed;
  bool stamped;
};

class ReportLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(ReportLogTest, PrintsTheLogAsAsked) {
  e2e::TempDir scratch(std::string("log-") + GetParam().name);
  const e2e::Result r =
      e2e::runTroopline(demoRun(std::string("--seconds 6 --trace ") + quoted(scratch / "t.jsonl") +
                                " " + GetParam().options),
                        scratch.path());
  ASSERT_EQ(r.status, 0) << r.err;
  int entries = 0;
  for (const auto& line : e2e::traceLines(scratch / "t.jsonl")) entries += line.contains("log");
  std::vector<std::string> lines;
  std::istringstream in(r.out.substr(0, r.out.find("--- summary ---")));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A gate's halves log "> COLLIDE" for every unit that runs through them.
  bool foldedCollide = false;
  for (const std::string& line : lines)
    foldedCollide = foldedCollide || (line.find("> COLLIDE") != std::string::npos &&
                                      line.find("\xc3\x97") != std::string::npos);
  EXPECT_EQ(foldedCollide, GetParam().collapsed);
  if (GetParam().collapsed)
    EXPECT_LT(static_cast<int>(lines.size()), entries);
  else
    EXPECT_EQ(static_cast<int>(lines.size()), entries);
  for (const std::string& line : lines) EXPECT_EQ(stamped(line), GetParam().stamped) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Options, ReportLogTest,
    ::testing::Values(LogCase{"Plain", "--log plain", false, false},
                      LogCase{"PipeDefault", "", false, false},
                      LogCase{"Raw", "--log raw", false, false},
                      LogCase{"Collapsed", "--log plain --collapse", true, false},
                      LogCase{"ColorCollapses", "--log color", true, false},
                      LogCase{"ColorNotCollapsed", "--log color --no-collapse", false, false},
                      LogCase{"Stamped", "--timestamps", false, true},
                      LogCase{"StampedCollapsed", "--timestamps --collapse", true, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
