// The run log's optional layout: game-time stamps and runs of identical lines folded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/LogPrinter.h"

namespace tl {
namespace {

struct Entry {
  double t;
  LogLevel level;
  const char* text;
};

struct LayoutCase {
  const char* name;
  LogStyle style;
  LogLayout layout;
  std::vector<Entry> entries;
  const char* printed;
};

class LogLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

std::string printAll(const LayoutCase& c) {
  std::FILE* out = std::tmpfile();
  double now = 0;
  {
    LogPrinter printer(out, c.style, c.layout, [&now] { return now; });
    for (const Entry& e : c.entries) {
      now = e.t;
      printer.write(e.level, e.text);
    }
  }  // the held run is printed when the printer goes
  std::rewind(out);
  std::string text;
  for (int ch; (ch = std::fgetc(out)) != EOF;) text += static_cast<char>(ch);
  std::fclose(out);
  return text;
}

TEST_P(LogLayoutTest, PrintsTheEntries) {
  EXPECT_EQ(printAll(GetParam()), GetParam().printed);
}

const std::vector<Entry> kCollides = {{0.5, LogLevel::Info, "<color=#f00>> COLLIDE</color>"},
                                      {0.5, LogLevel::Info, "<color=#f00>> COLLIDE</color>"},
                                      {0.6, LogLevel::Info, "<color=#f00>> COLLIDE</color>"},
                                      {0.7, LogLevel::Warning, "<color=#f00>> COLLIDE</color>"},
                                      {1.25, LogLevel::Info, "done"},
                                      {1.5, LogLevel::Info, "done"}};

INSTANTIATE_TEST_SUITE_P(
    Layouts, LogLayoutTest,
    ::testing::Values(
        // One line an entry, as pipes and files get it by default.
        LayoutCase{"Plain",
                   LogStyle::Plain,
                   {},
                   kCollides,
                   "> COLLIDE\n> COLLIDE\n> COLLIDE\nwarning: > COLLIDE\ndone\ndone\n"},
        // A warning is not the same line as the information before it.
        LayoutCase{"Collapsed",
                   LogStyle::Plain,
                   {false, true},
                   kCollides,
                   "> COLLIDE \xc3\x97"
                   "3\nwarning: > COLLIDE\ndone \xc3\x97"
                   "2\n"},
        LayoutCase{"CollapsedRaw",
                   LogStyle::Raw,
                   {false, true},
                   kCollides,
                   "<color=#f00>> COLLIDE</color> \xc3\x97"
                   "3\nwarning: <color=#f00>> COLLIDE</color>\n"
                   "done \xc3\x97"
                   "2\n"},
        // The suffix is dimmed in colour; the stamp of a folded run is its first entry's.
        LayoutCase{
            "CollapsedColorStamped",
            LogStyle::Color,
            {true, true},
            {{0.5, LogLevel::Info, "x"}, {0.75, LogLevel::Info, "x"}, {2, LogLevel::Info, "y"}},
            "[0.500] x \x1b[2m\xc3\x97"
            "2\x1b[22m\n[2.000] y\n"},
        LayoutCase{"Stamped",
                   LogStyle::Plain,
                   {true, false},
                   {{0, LogLevel::Info, "a"},
                    {12.3456, LogLevel::Error, "b"},
                    {12.3456, LogLevel::Error, "b"}},
                   "[0.000] a\n[12.346] error: b\n[12.346] error: b\n"},
        LayoutCase{"Nothing", LogStyle::Plain, {true, true}, {}, ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tl
