// `troopline schema` and `schema --input` as a standard draft 2020-12 validator reads them
// (python3-jsonschema, through tests/e2e/schema_check.py): valid schemas, every bundled and
// test project and input script accepted, broken files refused at the right place, and each
// component's editor snippet a component the loader takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::Result;
using nlohmann::json;
using ::testing::HasSubstr;

// Debian's python3-jsonschema lives with the system's python, which need not be the first
// python3 on PATH.
const char* kPython = "/usr/bin/python3";

// Each test has the program under test print its two schemas into a scratch folder, passes them
// and a list of files to a Python validator as one JSON job, and judges the JSON lines that come
// back, one per schema or file. writeSchemas has to run before check, because check puts both
// schema paths into the job without looking whether the files exist. The exit status tells a
// missing validator from refused files, so tests look at it before they read the lines. dir is
// initialised from scratch and so must stay declared after it.
class SchemaValidatorTest : public ::testing::Test {
 protected:
  e2e::TempDir scratch{
      "schema-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const fs::path dir = scratch.path();

  fs::path write(const std::string& relative, const std::string& text) {
    return e2e::writeFile(dir, relative, text);
  }

  // Both schemas as files, printed by the build under test.
  void writeSchemas() {
    // A fatal assertion in a helper ends only the helper, not the test that called it. The schema
    // text is taken from standard output alone, so it must hold nothing but the JSON.
    const Result project = e2e::runTroopline("schema", dir);
    ASSERT_EQ(project.status, 0) << project.err;
    write("troopline.schema.json", project.out);
    const Result input = e2e::runTroopline("schema --input", dir);
    ASSERT_EQ(input.status, 0) << input.err;
    write("input-script.schema.json", input.out);
  }

  // status stays -1 unless the command exited by itself; text keeps the whole output, including
  // what did not parse as JSON.
  struct Checked {
    int status = -1;
    std::vector<json> lines;  // one per schema and file checked
    std::string text;
  };

  // Runs the validator on a job (see schema_check.py); skips the test when it is missing.
  Checked check(json job) {
    // job is a copy, so the schema paths added here do not reach the caller's object.
    job["schemas"] = {{"project", (dir / "troopline.schema.json").string()},
                      {"input", (dir / "input-script.schema.json").string()}};
    const fs::path jobFile = write("job.json", job.dump());
    const fs::path script = e2e::sourceDir() / "tests" / "e2e" / "schema_check.py";
    // Standard error goes into the same file as standard output, so a Python traceback or a
    // message about a missing module ends up in the text that failures and skips print.
    const std::string command = quoted(kPython) + " " + quoted(script.string()) + " " +
                                quoted(jobFile.string()) + " >" + quoted((dir / "out").string()) +
                                " 2>&1";
    const int raw = std::system(command.c_str());
    Checked c;
    // std::system returns a wait status, not the exit code: exit 1 arrives as 256 on Linux and has
    // to be unpacked. A shell ended by a signal gives -1, which no test accepts as success or as a
    // missing validator.
    c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    c.text = e2e::readFile(dir / "out");
    std::istringstream in(c.text);
    // json::parse throws on bad text, so each line is tried with accept first; stray lines stay
    // out of the list but remain in the text.
    for (std::string line; std::getline(in, line);)
      if (json::accept(line)) c.lines.push_back(json::parse(line));
    return c;
  }

  // 127 is the shell's status for a command it cannot find, here the interpreter itself; 3 is the
  // status the script is taken to use when it has no validator to run.
  bool validatorMissing(const Checked& c) { return c.status == 3 || c.status == 127; }
};

// This is a macro because GTEST_SKIP returns from the function it stands in: only when expanded in
// the test body does it end the test. It has to come before the checks on status and lines, which
// would otherwise fail on a machine without the validator.
#define SKIP_WITHOUT_VALIDATOR(c)                                                          \
  if (validatorMissing(c))                                                                 \
  GTEST_SKIP() << "no draft 2020-12 validator: install python3-jsonschema for " << kPython \
               << " (scripts/install-deps.sh does); the validator said: " << (c).text

// The folders below `root` that hold a project.json.
std::vector<fs::path> projectsUnder(const fs::path& root) {
  // The iterator throws if root does not exist, so a wrong path ends the test instead of giving an
  // empty list.
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
    if (e.path().filename() == "project.json") out.push_back(e.path().parent_path());
  // Directory order is unspecified; sorting keeps the job, and the output read from it, the same
  // between machines.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<fs::path> inputScriptsUnder(const fs::path& root) {
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
    if (e.path().filename() == "input.json") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(SchemaValidatorTest, EveryBundledAndTestProjectValidates) {
  writeSchemas();
  const fs::path demo = e2e::sourceDir() / "levels" / "demo";
  std::vector<fs::path> projects = projectsUnder(e2e::sourceDir() / "tests" / "e2e" / "projects");
  // Without a lower bound, a folder with no projects in it would let the test pass having checked
  // almost nothing. The demo is added after this count, so the ten are all test projects.
  ASSERT_GE(projects.size(), 10u) << "the test projects were not found";
  projects.insert(projects.begin(), demo);
  json job = {{"projects", json::array()}, {"files", json::array()}};
  for (const fs::path& p : projects) job["projects"].push_back(p.string());
  // The search covers only tests/e2e, so the demo's own script is added by name below. A script
  // has to say which schema it is checked against, while a project is given only as a folder.
  std::vector<fs::path> scripts = inputScriptsUnder(e2e::sourceDir() / "tests" / "e2e");
  scripts.push_back(demo / "input.json");
  for (const fs::path& s : scripts)
    job["files"].push_back({{"schema", "input"}, {"file", s.string()}});

  const Checked c = check(job);
  SKIP_WITHOUT_VALIDATOR(c);
  EXPECT_EQ(c.status, 0) << c.text;
  int schemas = 0, projectFiles = 0, files = 0;
  // A line with a "schema" key reports on a schema itself, and one with a "file" key on a checked
  // file; the count of 2 below relies on file lines having no "schema" key.
  for (const json& line : c.lines) {
    EXPECT_TRUE(line["ok"].get<bool>()) << line.dump(2);
    if (line.contains("schema")) ++schemas;
    if (line.contains("file")) {
      ++files;
      if (fs::path(line["file"].get<std::string>()).filename() == "project.json") ++projectFiles;
    }
  }
  EXPECT_EQ(schemas, 2) << "both schemas are valid draft 2020-12 schemas";
  // One project.json line for each folder sent shows that the validator left none out.
  EXPECT_EQ(projectFiles, static_cast<int>(projects.size()));
  // With the least number of projects, 11 counting the demo, this asks for more than 41 file
  // lines. Input scripts count towards them as well.
  EXPECT_GT(files, projectFiles + 30) << "scene and template files are checked too";
}

TEST_F(SchemaValidatorTest, BrokenFilesAreRefusedWhereTheyAreWrong) {
  writeSchemas();
  struct Case {
    const char* what;
    const char* def;  // the definition of the project schema, or "input"
    const char* text;
    const char* pointer;  // where the validator places the error
  };
  // An unknown key is reported at the object that holds it, a bad value at the value itself. So
  // "valeu" points to the component, "half" to its value field, and "positon", at the top of its
  // file, to the empty pointer, which is the document root.
  const Case cases[] = {
      {"unknown field", "scene",
       R"({"objects": [{"id": "s", "components": [{"component": "Slider", "valeu": 1}]}]})",
       "/objects/0/components/0"},
      {"wrong kind", "scene",
       R"({"objects": [{"id": "s", "components": [{"component": "Slider", "value": "half"}]}]})",
       "/objects/0/components/0/value"},
      {"unknown component", "scene",
       R"({"objects": [{"id": "s", "components": [{"component": "Slidr"}]}]})",
       "/objects/0/components/0/component"},
      {"unknown enumeration name", "scene",
       R"({"objects": [{"id": "t", "components": [{"component": "Spike", "_easeA": "in-sin"}]}]})",
       "/objects/0/components/0/_easeA"},
      {"unknown object key", "template", R"({"id": "t", "positon": [0, 0, 0]})", ""},
      {"unknown settings key", "project", R"({"scenes": ["a.json"], "settings": {"fps": 60}})",
       "/settings"},
      {"unknown action key", "input", R"({"actions": [{"at": 1, "click": "b", "hold": 2}]})",
       "/actions/0"},
  };
  json job = {{"files", json::array()}};
  for (const Case& k : cases) {
    const fs::path file = write(std::string("broken/") + k.what + ".json", k.text);
    json entry = {{"file", file.string()}};
    // The input schema is used whole and gets no "def"; for the project schema an empty "def"
    // stands for the whole schema. The names are compared through std::string, since comparing two
    // char pointers would compare addresses.
    if (std::string(k.def) == "input")
      entry["schema"] = "input";
    else
      entry["schema"] = "project", entry["def"] = k.def == std::string("project") ? "" : k.def;
    job["files"].push_back(entry);
  }
  const Checked c = check(job);
  SKIP_WITHOUT_VALIDATOR(c);
  EXPECT_EQ(c.status, 1) << c.text;
  for (const Case& k : cases) {
    // The file was named after the case, so its line is found by that name; the leading slash
    // makes the whole file name match, not just its ending.
    const auto line = std::find_if(c.lines.begin(), c.lines.end(), [&](const json& l) {
      return l.contains("file") && l["file"].get<std::string>().find(std::string("/") + k.what +
                                                                     ".json") != std::string::npos;
    });
    // This must be fatal, because the end iterator may not be dereferenced below.
    ASSERT_NE(line, c.lines.end()) << k.what << "\n" << c.text;
    EXPECT_FALSE((*line)["ok"].get<bool>()) << k.what;
    std::vector<std::string> pointers;
    for (const json& e : (*line)["errors"]) pointers.push_back(e["pointer"]);
    // The validator may report more than one error for a file, so the expected pointer only has to
    // be among them.
    EXPECT_THAT(pointers, ::testing::Contains(k.pointer)) << k.what << ": " << line->dump(2);
  }
}

// Each snippet, as an editor inserts it, is a component the loader accepts; all of them in
// one scene, one object each, load together.
TEST_F(SchemaValidatorTest, EachComponentSnippetLoads) {
  const Result printed = e2e::runTroopline("schema", dir);
  ASSERT_EQ(printed.status, 0);
  const json schema = json::parse(printed.out);
  const json& snippets = schema["$defs"]["component"]["defaultSnippets"];
  const json& names = schema["$defs"]["component"]["properties"]["component"]["enum"];
  // Equal counts here, with the label check in the loop, tie the snippets to the component types.
  ASSERT_EQ(snippets.size(), names.size()) << "one snippet for each component type";
  json objects = json::array();
  for (const json& s : snippets) {
    // Snippet text escapes `$`, `}` and `\` with a backslash; it inserts plain JSON.
    std::string text;
    const std::string escaped = s["bodyText"];
    // A backslash is dropped and the character after it kept as it is, so an escaped dollar sign
    // becomes a plain one and an escaped backslash a single one. The extra increment keeps that
    // second backslash from being read as a new escape.
    for (std::size_t i = 0; i < escaped.size(); ++i)
      text += escaped[i] == '\\' ? escaped[++i] : escaped[i];
    ASSERT_TRUE(json::accept(text)) << text;
    const json body = json::parse(text);
    EXPECT_EQ(s["label"], body["component"]);
    EXPECT_TRUE(text.starts_with("{\n  \"component\"")) << "the type comes first: " << text;
    // The label serves as the object's id, so two snippets with one label would clash in the
    // scene. The braces around body make an array of one component.
    objects.push_back({{"id", s["label"]}, {"components", {body}}});
  }
  write("snippets/project.json", R"({"scenes": ["scenes/main.json"]})");
  write("snippets/scenes/main.json", json{{"name", "Main"}, {"objects", objects}}.dump(2));
  const Result validated =
      e2e::runTroopline("validate " + quoted((dir / "snippets").string()), dir);
  EXPECT_EQ(validated.status, 0) << validated.err;
  EXPECT_THAT(validated.out, HasSubstr("ok: 1 scenes"));

  // The schemas are written only now because the loader half above needs no validator: it has
  // already been checked by the time the test can skip.
  writeSchemas();
  const Checked c = check({{"projects", {(dir / "snippets").string()}}});
  SKIP_WITHOUT_VALIDATOR(c);
  EXPECT_EQ(c.status, 0) << "the snippets keep to the schema: " << c.text;
}

}  // namespace
