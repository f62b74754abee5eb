#pragma once
// The commands of the troopline program, with their outputs and exit statuses, apart
// from parsing the command line: 0 done, 2 a bad project, input script or argument (one
// "error: ..." line per problem on `err`), 1 anything unexpected (left to the caller).
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/data/LogPrinter.h"
#include "platform/data/Runner.h"

namespace tl {

// Plays a run: the debug log to `out` while it runs, then the summary and, when asked,
// the profile. `setUp` may register the game's summary lines before the run starts.
int runCommand(const RunOptions& options, LogStyle style, std::FILE* out, std::FILE* err,
               const std::function<void(Runner&)>& setUp = {}, LogLayout layout = {});
struct ValidateOptions {
  std::filesystem::path project;
  bool strict = false;          // warnings count as errors (exit 2)
  bool json = false;            // one JSON document on `out` instead of lines
  std::filesystem::path input;  // an input script to check against the project
};
// "ok: <n> scenes, <m> templates[, <k> warnings]" with the warnings on `err`
// (`warning: <file>: <place>: <what>; <what to do>`), or the project's problems.
int validateCommand(const ValidateOptions& options, std::FILE* out, std::FILE* err);
// The registered component types, as a listing or as JSON.
int componentsCommand(bool json, std::FILE* out);
// The JSON Schema of project files, or with `input` of input scripts.
int schemaCommand(bool input, std::FILE* out);

}  // namespace tl
