// troopline: plays, checks and describes game projects from the command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/GameSummary.h"
#include "platform/data/Commands.h"

namespace fs = std::filesystem;

namespace {

#ifndef TROOPLINE_DEMO_DIR
#define TROOPLINE_DEMO_DIR ""
#endif

// The bundled demo: where the build put it, else next to the build tree, else here.
fs::path demoFolder() {
  std::error_code ec;
  const fs::path built = TROOPLINE_DEMO_DIR;
  if (!built.empty() && fs::exists(built / "project.json", ec)) return built;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = exe.parent_path() / ".." / ".." / "levels" / "demo";
    if (fs::exists(beside / "project.json", ec)) return beside.lexically_normal();
  }
  return "levels/demo";
}

// --seed takes every 64-bit unsigned seed and nothing else: the converter would saturate a
// larger number and wrap a negative one without a word.
CLI::Validator seedRange() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::string range = "an integer from 0 to 18446744073709551615";
        if (text.empty() || text.size() > 20 ||
            text.find_first_not_of("0123456789") != std::string::npos ||
            (text.size() == 20 && text > "18446744073709551615"))
          return "must be " + range + " (got " + text + ")";
        return "";
      },
      "0 to 18446744073709551615", "seed range");
}

int runMain(int argc, char** argv) {
  CLI::App app{
      "troopline: plays a game project without a person, checks its level files and "
      "describes the component types they may use.",
      "troopline"};
  app.require_subcommand(1);
  app.option_defaults()->always_capture_default();

  tl::RunOptions run;
  std::string projectArg, inputArg, traceArg, dumpArg, logArg;
  CLI::App* runCmd = app.add_subcommand(
      "run",
      "Play a project frame by frame with a fixed frame time. Without PROJECT: the bundled "
      "demo with its bundled input script. Prints the debug log, then a summary.");
  runCmd->add_option("PROJECT", projectArg, "Project folder (holding project.json)")
      ->type_name("FOLDER");
  runCmd->add_option("--input", inputArg, "Input script to play (JSON)")->type_name("FILE");
  runCmd->add_option("--seconds", run.seconds, "Game seconds to run")->type_name("S");
  runCmd->add_option("--fps", run.fps, "Frames per game second; each frame lasts exactly 1/F")
      ->type_name("F");
  runCmd->add_option("--seed", run.seed, "Seed of the engine's random numbers")
      ->type_name("N")
      ->check(seedRange());
  runCmd
      ->add_option("--platform", run.platform,
                   "Platform the game believes it runs on (android, linux, ...)")
      ->type_name("NAME")
      ->default_str("linux");
  runCmd->add_option("--until", run.until, "End at the end of the frame that first raises it")
      ->check(CLI::IsMember({"win", "lose"}))
      ->type_name("OUTCOME");
  runCmd->add_option("--trace", traceArg, "Write the trace (one JSON object a line) to FILE")
      ->type_name("FILE");
  runCmd->add_option("--dump", dumpArg, "Write the live scene at the end (JSON) to FILE")
      ->type_name("FILE");
  runCmd
      ->add_option("--log", logArg,
                   "Debug log style: raw (colour tags as written), plain (tags removed), color "
                   "(terminal colours)")
      ->check(CLI::IsMember({"raw", "plain", "color"}))
      ->type_name("STYLE")
      ->default_str("color on a terminal, else plain");
  runCmd->add_flag("--profile", run.profile,
                   "Print how the run's time divided between physics, components and engine");

  std::string validateArg;
  CLI::App* validateCmd =
      app.add_subcommand("validate", "Load a project and report every problem in its files");
  validateCmd->add_option("PROJECT", validateArg, "Project folder (holding project.json)")
      ->type_name("FOLDER")
      ->required();

  bool componentsAsJson = false;
  CLI::App* componentsCmd =
      app.add_subcommand("components", "List the component types, their fields and operations");
  componentsCmd->add_flag("--json", componentsAsJson, "As JSON");

  CLI::App* schemaCmd =
      app.add_subcommand("schema", "Print the JSON Schema (draft 2020-12) of project files");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One problem, one line: scripts that read standard error count lines as problems.
    std::string what = e.what();
    for (char& c : what)
      if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "error: %s (see troopline --help)\n", what.c_str());
    return 2;
  }

  if (*validateCmd) return tl::validateCommand(validateArg, stdout, stderr);
  if (*componentsCmd) return tl::componentsCommand(componentsAsJson, stdout);
  if (*schemaCmd) return tl::schemaCommand(stdout);
  if (*runCmd) {
    if (projectArg.empty()) {
      run.project = demoFolder();
      if (inputArg.empty()) run.input = run.project / "input.json";
    } else {
      run.project = projectArg;
    }
    if (!inputArg.empty()) run.input = inputArg;
    run.trace = traceArg;
    run.dump = dumpArg;
    const tl::LogStyle style =
        logArg.empty() ? tl::defaultLogStyle(stdout) : *tl::parseLogStyle(logArg);
    return tl::runCommand(run, style, stdout, stderr, addGameSummary);
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return runMain(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "error: unexpected failure\n");
  }
  return 1;
}
