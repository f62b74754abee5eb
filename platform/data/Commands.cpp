/*
 * Carries out the program's commands, writing results and problems to the streams it is given. A
 * run prepares a Runner, prints the level's warnings, plays with a log printer attached and ends
 * with the summary. Validation first gathers load problems, lint warnings and input script
 * problems into one list, then prints it as JSON or as lines. The remaining commands print
 * generated descriptions.
 */
#include "platform/data/Commands.h"

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/InputScript.h"
#include "platform/data/Project.h"

namespace tl {

namespace {
void print(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void printErrors(std::FILE* err, const std::vector<std::string>& errors) {
  for (const std::string& e : errors) print(err, e + "\n");
}

// Removes its sink however the run ends.
struct SinkGuard {
  std::shared_ptr<LogSink> sink;
  explicit SinkGuard(std::shared_ptr<LogSink> s) : sink(std::move(s)) { Debug::addSink(sink); }
  ~SinkGuard() { Debug::removeSink(sink); }
  SinkGuard(const SinkGuard&) = delete;
  SinkGuard& operator=(const SinkGuard&) = delete;
};
}  // namespace

int runCommand(const RunOptions& options, LogStyle style, std::FILE* out, std::FILE* err,
               const std::function<void(Runner&)>& setUp, LogLayout layout) {
  Runner runner(options);
  std::vector<std::string> errors;
  if (!runner.prepare(errors)) {
    printErrors(err, errors);
    return 2;
  }
  if (setUp) setUp(runner);
  // Warnings go before the log, once, so that a level that does nothing says why up front.
  for (const Diagnostic& w : runner.project().lint()) print(err, w.text() + "\n");
  // Flushed before the log starts on `out`, so that warnings stay ahead when both streams go to
  // the same terminal.
  std::fflush(err);
  {
    // The printer reads the time from runner by reference, so it must be detached while runner
    // lives; the block does so before the summary.
    auto printer =
        std::make_shared<LogPrinter>(out, style, layout, [&runner] { return runner.time(); });
    SinkGuard guard(printer);
    runner.run();
    // Lines the printer may still hold back must come out ahead of the summary.
    printer->flush();
  }
  print(out, runner.summary());
  print(out, runner.profileReport());
  std::fflush(out);
  return 0;
}

int validateCommand(const ValidateOptions& options, std::FILE* out, std::FILE* err) {
  const std::filesystem::path& folder = options.project;
  std::vector<Diagnostic> problems;
  auto project = Project::load(folder, problems);
  if (!project && problems.empty())
    problems.push_back({folder.generic_string(), "", "cannot be loaded"});
  std::vector<Diagnostic> warnings;
  if (project) warnings = project->lint();
  // Moves the elements out but keeps the vector's length, so warnings.size() and warnings.empty()
  // still hold for the result below.
  for (Diagnostic& w : warnings) {
    if (options.strict) w.severity = Diagnostic::Severity::Error;
    problems.push_back(std::move(w));
  }
  bool scriptFailed = false;
  if (project && !options.input.empty()) {
    const std::string name = options.input.generic_string();
    const std::size_t before = problems.size();
    if (auto script = InputScript::load(options.input, name, problems, project.get()))
      for (Diagnostic& d : project->checkInput(*script, name, options.input))
        problems.push_back(std::move(d));
    // A script can load and still add problems, so the list's growth decides: 2 entries before and
    // 3 after is a failure.
    scriptFailed = problems.size() != before;
  }
  const bool failed = !project || scriptFailed || (options.strict && !warnings.empty());
  int templates = 0;
  if (project) {
    // Installing into a scratch world counts the templates as the game will see them.
    World world;
    project->install(world);
    // Objects inside a template are templates too, so only roots count: a template with two
    // children adds 1.
    for (GameObject* t : world.templates())
      if (!t->transform().parent()) ++templates;
  }
  if (options.json) {
    nlohmann::json doc;
    doc["ok"] = !failed;
    doc["diagnostics"] = nlohmann::json::array();
    for (const Diagnostic& d : problems) doc["diagnostics"].push_back(d.json());
    if (project) doc["scenes"] = project->sceneCount(), doc["templates"] = templates;
    print(out, doc.dump(2) + "\n");
    return failed ? 2 : 0;
  }
  for (const Diagnostic& d : problems) print(err, d.text() + "\n");
  // A project that did not load counts as failed, so project is not null past this return.
  if (failed) return 2;
  print(out, fmt::format("ok: {} scenes, {} templates{}\n", project->sceneCount(), templates,
                         warnings.empty() ? std::string()
                                          : fmt::format(", {} warning{}", warnings.size(),
                                                        warnings.size() == 1 ? "" : "s")));
  return 0;
}

int componentsCommand(bool json, std::FILE* out) {
  // dump ends without a newline, so the JSON form gets one here.
  print(out, json ? componentsJson().dump(2) + "\n" : componentsText());
  return 0;
}

int schemaCommand(bool input, std::FILE* out) {
  print(out, (input ? inputScriptSchema() : projectSchema()).dump(2) + "\n");
  return 0;
}

}  // namespace tl
