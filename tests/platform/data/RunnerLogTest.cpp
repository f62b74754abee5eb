// How the run's log is printed and traced.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/data/LogPrinter.h"
#include "platform/data/Trace.h"

namespace tl {
namespace {

// One text with its two renderings: `plain` is expected from stripColorTags, `color` from
// ansiColorTags. Text without a well-formed tag is the same in all three.
struct TagCase {
  const char* text;
  const char* plain;
  const char* color;
};

class ColorTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(ColorTagTest, StripsOrTranslatesWellFormedTags) {
  EXPECT_EQ(stripColorTags(GetParam().text), GetParam().plain);
  EXPECT_EQ(ansiColorTags(GetParam().text), GetParam().color);
}

// Short hex doubles its digits, so #f00 becomes 255;0;0, and #00ff80 becomes 0;255;128. An
// eight-digit colour drops its last pair. In the nested case the inner closing tag brings back the
// outer blue, and the outer one gives the default colour, 39. A tag left open is closed at the
// end, so its colour can't run into later output.
INSTANTIATE_TEST_SUITE_P(
    Tags, ColorTagTest,
    ::testing::Values(
        TagCase{"plain", "plain", "plain"},
        TagCase{"<color=#f00>0 3</color>", "0 3", "\x1b[38;2;255;0;0m0 3\x1b[39m"},
        TagCase{"a <color=#00ff80>b</color> c", "a b c", "a \x1b[38;2;0;255;128mb\x1b[39m c"},
        TagCase{"<color=#00f>x<color=red>y</color>z</color>", "xyz",
                "\x1b[38;2;0;0;255mx\x1b[38;2;255;0;0my\x1b[38;2;0;0;255mz\x1b[39m"},
        TagCase{"<color=#ff000080>half</color>", "half", "\x1b[38;2;255;0;0mhalf\x1b[39m"},
        TagCase{"<color=#f00>open", "open", "\x1b[38;2;255;0;0mopen\x1b[39m"},
        // Not colour tags: kept as written.
        TagCase{"<color=#zz0>x", "<color=#zz0>x", "<color=#zz0>x"},
        TagCase{"<color=#f00 x", "<color=#f00 x", "<color=#f00 x"},
        TagCase{"a < b > c", "a < b > c", "a < b > c"}));

// Raw keeps the tags, Plain strips them, and Color puts the level in bold red. A line break inside
// a text becomes a backslash and an n, so the final newline alone ends an entry.
TEST(LogLineTest, MarksWarningsAndErrorsAndKeepsOneLinePerEntry) {
  EXPECT_EQ(formatLogLine(LogLevel::Info, "<color=#f00>hi</color>", LogStyle::Raw),
            "<color=#f00>hi</color>\n");
  EXPECT_EQ(formatLogLine(LogLevel::Warning, "<color=#f00>hi</color>", LogStyle::Plain),
            "warning: hi\n");
  EXPECT_EQ(formatLogLine(LogLevel::Error, "two\nlines", LogStyle::Plain), "error: two\\nlines\n");
  EXPECT_EQ(formatLogLine(LogLevel::Error, "x", LogStyle::Color), "\x1b[1;31merror:\x1b[0m x\n");
}

// An unknown name gives nullopt, not a default style.
TEST(LogLineTest, LogStyleNames) {
  EXPECT_EQ(parseLogStyle("raw"), LogStyle::Raw);
  EXPECT_EQ(parseLogStyle("plain"), LogStyle::Plain);
  EXPECT_EQ(parseLogStyle("color"), LogStyle::Color);
  EXPECT_EQ(parseLogStyle("colour"), std::nullopt);
}

// Times get three decimals, so 12.3449 is written as 12.345. Colour tags stay in the text, while
// quotes and control characters are escaped as JSON. An event can carry one named number, as
// "index" does here.
TEST(TraceTest, WritesFixedLayoutLines) {
  std::ostringstream out;
  Trace trace(out);
  trace.log(0, 0, LogLevel::Info, "<color=#f00>0 3</color>");
  trace.log(12.34, 741, LogLevel::Warning, "say \"hi\"\n\x01");
  trace.event(12.34, 741, "win");
  trace.event(12.3449, 741, "scene", "index", 0);
  trace.event(60, 3600, "end");
  EXPECT_EQ(
      out.str(),
      "{\"t\": 0.000, \"frame\": 0, \"log\": \"info\", \"text\": \"<color=#f00>0 3</color>\"}\n"
      "{\"t\": 12.340, \"frame\": 741, \"log\": \"warning\", \"text\": \"say "
      "\\\"hi\\\"\\n\\u0001\"}\n"
      "{\"t\": 12.340, \"frame\": 741, \"event\": \"win\"}\n"
      "{\"t\": 12.345, \"frame\": 741, \"event\": \"scene\", \"index\": 0}\n"
      "{\"t\": 60.000, \"frame\": 3600, \"event\": \"end\"}\n");
}

// The byte 0xff becomes U+FFFD, which is ef bf bd in UTF-8. The literals are split because a "b"
// straight after \xff would be read as another hex digit.
TEST(TraceTest, BytesThatAreNotUtf8StillMakeValidJson) {
  EXPECT_EQ(Trace::quote("a\xff"
                         "b"),
            "\"a\xef\xbf\xbd"
            "b\"");
}

}  // namespace
}  // namespace tl
