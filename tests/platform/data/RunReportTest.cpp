// The run report as the runner gathers and writes it: level text escaped, the layout seen
// from above, the folder made or refused before the run, the same page for the same run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/data/RunReport.h"
#include "tests/platform/data/RunnerFixture.h"

namespace tl {
namespace {

using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

struct EscapeCase {
  const char* text;
  const char* html;
};

class EscapeHtmlTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeHtmlTest, EscapesMarkupAndReplacesBadBytes) {
  EXPECT_EQ(escapeHtml(GetParam().text), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeHtmlTest,
    ::testing::Values(EscapeCase{"plain", "plain"},
                      EscapeCase{"<script>a & 'b'</script>",
                                 "&lt;script&gt;a &amp; &#39;b&#39;&lt;/script&gt;"},
                      EscapeCase{"say \"x\"", "say &quot;x&quot;"},
                      EscapeCase{"\xc3\x97"
                                 "3 \xe2\x86\x92",
                                 "\xc3\x97"
                                 "3 \xe2\x86\x92"},  // kept
                      EscapeCase{"bad \xff\xc3 end", "bad \xef\xbf\xbd\xef\xbf\xbd end"},
                      EscapeCase{"bell\x07", "bell\xef\xbf\xbd"}));

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A ground box, a red marker box above it and a world label, in a scene with a name that
// is markup; the log gets a line of markup while the run goes.
void writeLevel(const TempFolder& folder) {
  folder.write(
      "project.json",
      R"({"scenes": ["scenes/main.json"], "materials": {"Red": {"color": [1, 0, 0, 1]}}})");
  folder.write("scenes/main.json", R"({"name": "<i>Main</i>", "objects": [
    {"id": "ground", "position": [0, -0.5, 10], "scale": [4, 1, 20], "components": [
      {"component": "BoxCollider"}, {"component": "MeshRenderer", "mesh": "box"}]},
    {"id": "mark", "position": [1, 0.5, 5], "components": [
      {"component": "MeshRenderer", "mesh": "box", "material": {"material": "Red"}}]},
    {"id": "label", "position": [0, 2, 8], "components": [
      {"component": "Text", "text": "<b>+10</b> & more"}]}]})");
}

std::string runWithReport(const TempFolder& folder, const std::filesystem::path& dir) {
  RunOptions options;
  options.project = folder.path();
  options.seconds = 0.1;
  options.report = dir;
  Runner runner(options);
  std::vector<std::string> errors;
  EXPECT_TRUE(runner.prepare(errors)) << ::testing::PrintToString(errors);
  runner.start();
  Debug::logWarning("<script>alert(1)</script>");
  Debug::logWarning("<script>alert(1)</script>");
  runner.run();
  return readAll(dir / "report.html");
}

TEST(RunReportTest, WritesTheLevelsLayoutAndLogWithEveryTextEscaped) {
  TempFolder folder;
  writeLevel(folder);
  const std::string html = runWithReport(folder, folder.path() / "out" / "report");
  EXPECT_THAT(html, HasSubstr("&lt;i&gt;Main&lt;/i&gt;"));
  EXPECT_THAT(html, HasSubstr(">&lt;b&gt;+10&lt;/b&gt; &amp; more</text>"));
  // Two identical entries in a row are one line of the page's log.
  EXPECT_THAT(html, HasSubstr("warning: &lt;script&gt;alert(1)&lt;/script&gt;</span> "
                              "<span class=\"times\">\xc3\x97"
                              "2</span>"));
  EXPECT_THAT(html, Not(HasSubstr("<script>alert")));
  EXPECT_THAT(html, Not(HasSubstr("<i>Main")));
  // The red box is drawn over the ground; nothing is fetched from anywhere.
  EXPECT_THAT(html, HasSubstr("fill=\"#ff0000\""));
  for (const char* fetching : {"http:", "https:", "//", " src=", "<link", "@import", "url(h"})
    EXPECT_THAT(html, Not(HasSubstr(fetching)));
}

TEST(RunReportTest, TheSameRunWritesTheSamePage) {
  TempFolder folder;
  writeLevel(folder);
  EXPECT_EQ(runWithReport(folder, folder.path() / "a"), runWithReport(folder, folder.path() / "b"));
}

struct FolderCase {
  const char* name;
  const char* made;    // a file made first, relative to the temporary folder ("" for none)
  const char* report;  // the --report folder, relative to it
  const char* error;   // part of the error; "" when the run may start
};

class ReportFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ReportFolderTest, IsMadeOrRefusedBeforeTheRun) {
  TempFolder folder;
  writeLevel(folder);
  if (*GetParam().made) folder.write(GetParam().made, "x");
  RunOptions options;
  options.project = folder.path();
  options.report = folder.path() / GetParam().report;
  Runner runner(options);
  std::vector<std::string> errors;
  const bool ready = runner.prepare(errors);
  if (!*GetParam().error) {
    EXPECT_TRUE(ready) << ::testing::PrintToString(errors);
    EXPECT_TRUE(std::filesystem::is_directory(options.report));
    return;
  }
  EXPECT_FALSE(ready);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("error: " + options.report.generic_string() + ": "));
  EXPECT_THAT(errors[0], HasSubstr(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ReportFolderTest,
    ::testing::Values(FolderCase{"Missing", "", "a/b/c", ""}, FolderCase{"Existing", "", ".", ""},
                      FolderCase{"AFile", "taken", "taken", "--report needs a folder"},
                      FolderCase{"UnderAFile", "taken", "taken/report",
                                 "cannot create the report folder"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tl
