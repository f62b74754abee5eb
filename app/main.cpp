// troopline: plays, checks and describes game projects from the command line.
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/GameReport.h"
#include "app/GameSummary.h"
#include "game/Modules.h"
#include "platform/data/Commands.h"
#include "platform/data/Module.h"
#include "platform/render/Pictures.h"
#include "platform/window/Play.h"

namespace fs = std::filesystem;

namespace {

#ifndef TROOPLINE_DEMO_DIR
#define TROOPLINE_DEMO_DIR ""
#endif

// The bundled demo: where the build put it, else next to the build tree, else here.
fs::path demoFolder() {
  // Passing ec keeps the filesystem calls from throwing, so a path that cannot be read counts as
  // absent and the next candidate is tried.
  std::error_code ec;
  const fs::path built = TROOPLINE_DEMO_DIR;
  if (!built.empty() && fs::exists(built / "project.json", ec)) return built;
  // Linux's link to the running program. Where it does not exist, ec is set and the search falls
  // through to the relative path.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two levels up from the program's folder: /src/build/bin/troopline gives
    // /src/build/bin/../../levels/demo, which lexically_normal() shortens to /src/levels/demo.
    const fs::path beside = exe.parent_path() / ".." / ".." / "levels" / "demo";
    if (fs::exists(beside / "project.json", ec)) return beside.lexically_normal();
  }
  // Depends on the working directory, and is returned without looking whether a project is there.
  return "levels/demo";
}

void printLines(std::FILE* to, const std::vector<std::string>& lines) {
  // The text goes through "%s" because a message may quote a path or an argument holding a percent
  // sign.
  for (const std::string& line : lines) std::fprintf(to, "%s\n", line.c_str());
}

// A run, and the pictures it was asked for; a run without pictures never touches OpenGL.
int runWithPictures(const tl::RunOptions& run, tl::LogStyle style, tl::LogLayout layout,
                    const tl::render::PictureOptions& pictureOptions,
                    std::vector<std::string> errors) {
  // Declared outside the run because the frame observer below holds a reference to it, and
  // finish() still needs it once the run is over.
  tl::render::Pictures pictures;
  // The exit status for errors the caller has already collected, such as a malformed --size.
  int status = 2;
  const bool wanted = !pictureOptions.screenshots.empty() || !pictureOptions.video.empty();
  // A NaN, infinite or negative length, or a frame rate not above zero, skips the preparation, so
  // no frame count is worked out from it. The run itself is still handed the same values.
  if (wanted && std::isfinite(run.fps) && run.fps > 0 && std::isfinite(run.seconds) &&
      run.seconds >= 0) {
    // 10 s at 60 frames a second make 600 frames. The product stays a double until it has been
    // capped, since converting a double beyond int's range is undefined; the cap of INT_MAX - 1
    // leaves room to add one.
    const double frames = std::round(run.seconds * run.fps);
    pictures.prepare(pictureOptions, run.fps,
                     frames > INT_MAX - 1 ? INT_MAX - 1 : static_cast<int>(frames), errors, status);
  }
  // Stops before the first frame is played, whether the errors came from the command line or from
  // the preparation.
  if (!errors.empty()) {
    printLines(stderr, errors);
    return status;
  }
  // The callback sets the runner up. Its picture observer captures this function's locals by
  // reference, so it must not be called after this function returns.
  const int ran = tl::runCommand(
      run, style, stdout, stderr,
      [&](tl::Runner& runner) {
        addGameSummary(runner);
        addGameReport(runner);
        if (wanted)
          runner.addFrameObserver([&](tl::Runner& r) { pictures.frameDone(r.world(), r.frame()); });
      },
      layout);
  bool failed = false;
  // Called even after a failed run, so that what the pictures have to report is still printed.
  printLines(stderr, pictures.finish(failed));
  // The run's own status wins: a run that returned 2 stays 2 whatever became of the pictures,
  // while a good run with failed pictures gives 1.
  return ran != 0 ? ran : failed ? 1 : 0;
}

// --seed takes every 64-bit unsigned seed and nothing else: the converter would saturate a
// larger number and wrap a negative one without a word.
CLI::Validator seedRange() {
  // CLI11 takes an empty string from a validator as acceptance and any other text as the error
  // message.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::string range = "an integer from 0 to 18446744073709551615";
        // The largest seed has 20 digits, and digit strings of equal length compare as text in the
        // same order as their numbers: 18446744073709551616 is refused at its last digit. The
        // digit test also turns away "-1", "+5" and "0x10". Longer text is refused even when its
        // extra digits are leading zeros.
        if (text.empty() || text.size() > 20 ||
            text.find_first_not_of("0123456789") != std::string::npos ||
            (text.size() == 20 && text > "18446744073709551615"))
          return "must be " + range + " (got " + text + ")";
        return "";
      },
      "0 to 18446744073709551615", "seed range");
}

// Declares every subcommand and option, parses once, then carries out the chosen subcommand and
// returns the exit status. Anything thrown apart from the parser's own errors passes on to main().
int runMain(int argc, char** argv) {
  CLI::App app{
      "troopline: plays a game project without a person, checks its level files and "
      "describes the component types they may use.",
      "troopline"};
  // Exactly one subcommand: naming none is a parse error, which the dispatch below relies on.
  app.require_subcommand(1);
  // Has to come before the options are added, because each takes these settings when it is
  // created. The help then shows the value a bound variable holds at that moment, so defaults must
  // be assigned before add_option().
  app.option_defaults()->always_capture_default();

  // The options keep references to these locals and write to them during parse(), so they have to
  // stay in scope until then. Paths and styles arrive as plain strings and are converted
  // afterwards.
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
  // default_str() changes the default that the help displays, not the value in run.platform.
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
  bool timestampsArg = false;
  runCmd->add_flag("--timestamps", timestampsArg,
                   "Start every log line with the game time of its entry, [12.340]");
  // False both when the flag is absent and after --no-collapse, so the code after parsing asks
  // whether it was given before using this value.
  bool collapseArg = false;
  runCmd
      ->add_flag("--collapse,!--no-collapse", collapseArg,
                 "Print a run of identical log lines once with its length (> COLLIDE \u00d713), "
                 "when the run of lines ends; --no-collapse: one line an entry")
      ->default_str("on with --log color, else off");
  std::string reportArg;
  runCmd
      ->add_option("--report", reportArg,
                   "Write report.html into the folder DIR (made if missing): a page with each "
                   "level's timeline (outcomes, gates, fights, units at the finish), the unit "
                   "count over time and a map of the track with the crowd's path; nothing in it "
                   "is fetched from anywhere")
      ->type_name("DIR");
  runCmd->add_flag("--profile", run.profile,
                   "Print how the run's time divided between physics, components and engine");
  // A vector lets the option be repeated. The entries stay raw text until parsing is over, so that
  // each malformed one can get its own error line.
  std::vector<std::string> screenshotArgs;
  std::string videoArg, sizeArg;
  bool overlayArg = false;
  runCmd
      ->add_option("--screenshot", screenshotArgs,
                   "Draw the frame at game time T offscreen and write it to FILE as PNG "
                   "(repeatable; no display needed)")
      ->type_name("T:FILE");
  runCmd
      ->add_option(
          "--video", videoArg,
          "Draw every frame offscreen and encode them into FILE with ffmpeg (needs ffmpeg)")
      ->type_name("FILE");
  runCmd->add_option("--size", sizeArg, "Size of the pictures in pixels")
      ->type_name("WxH")
      ->default_str("540x960");
  runCmd->add_flag("--debug-overlay", overlayArg,
                   "Draw colliders and trigger volumes over the pictures");

  tl::window::PlayOptions play;
  // One day, 86400 game seconds, for a window opened without --seconds. The help says "until
  // closed" in place of this number.
  play.run.seconds = 24 * 3600;
  std::string playProjectArg, playInputArg, playLogArg, playSizeArg;
  CLI::App* playCmd = app.add_subcommand(
      "play",
      "Play a project in a window in real time, with the mouse or a finger on the screen "
      "interface. Without PROJECT: the bundled demo. Keys: Space pause, N step, R restart, "
      "-/+ time scale, 0 normal speed, F1 debug overlay, F12 screenshot, Esc back key.");
  playCmd->add_option("PROJECT", playProjectArg, "Project folder (holding project.json)")
      ->type_name("FOLDER");
  playCmd->add_option("--input", playInputArg, "Input script to play as well (JSON)")
      ->type_name("FILE");
  playCmd
      ->add_option("--seconds", play.run.seconds,
                   "Close the window after S game seconds (without it the window stays open)")
      ->type_name("S")
      ->default_str("until closed");
  playCmd->add_option("--fps", play.run.fps, "Frames per game second; each frame lasts exactly 1/F")
      ->type_name("F");
  playCmd->add_option("--seed", play.run.seed, "Seed of the engine's random numbers")
      ->type_name("N")
      ->check(seedRange());
  playCmd
      ->add_option("--platform", play.run.platform,
                   "Platform the game believes it runs on (android, linux, ...)")
      ->type_name("NAME")
      ->default_str("linux");
  playCmd->add_option("--size", playSizeArg, "Window size in pixels")
      ->type_name("WxH")
      ->default_str("540x960");
  playCmd->add_flag("--debug-overlay", play.debugOverlay, "Start with the debug overlay shown");
  playCmd->add_option("--log", playLogArg, "Debug log style: raw, plain or color")
      ->check(CLI::IsMember({"raw", "plain", "color"}))
      ->type_name("STYLE")
      ->default_str("color on a terminal, else plain");

  tl::ValidateOptions validate;
  std::string validateArg, validateFormat;
  CLI::App* validateCmd = app.add_subcommand(
      "validate",
      "Load a project and report every problem in its files (errors, exit 2), and warn of "
      "what loads but will make a level do nothing (warnings, exit 0)");
  // Required here, whereas run and play fall back to the bundled demo.
  validateCmd->add_option("PROJECT", validateArg, "Project folder (holding project.json)")
      ->type_name("FOLDER")
      ->required();
  validateCmd->add_flag("--strict", validate.strict,
                        "Count warnings as errors: print them as errors and exit 2");
  validateCmd
      ->add_option("--input", validate.input,
                   "Also check an input script against the project: ids some scene holds, the "
                   "component each action needs, drags inside the slider's range, unknown keys")
      ->type_name("FILE");
  validateCmd
      ->add_option("--format", validateFormat,
                   "text: one line a problem on standard error; json: one JSON document on "
                   "standard output (ok, diagnostics with severity, code, file, place, pointer, "
                   "line, column, message, hint)")
      ->check(CLI::IsMember({"text", "json"}))
      ->type_name("FORMAT")
      ->default_str("text");

  bool componentsAsJson = false;
  CLI::App* componentsCmd =
      app.add_subcommand("components", "List the component types, their fields and operations");
  componentsCmd->add_flag("--json", componentsAsJson, "As JSON");

  bool schemaOfInput = false;
  CLI::App* schemaCmd =
      app.add_subcommand("schema", "Print the JSON Schema (draft 2020-12) of project files");
  schemaCmd->add_flag("--input", schemaOfInput, "The schema of input scripts instead");

  // The two help exceptions derive from ParseError, so their handlers must stay above it;
  // otherwise --help would be printed as an error and exit with 2. app.exit() prints the help and
  // gives 0.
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

  // A subcommand tests true when it was the one parsed, and the parser let exactly one through, so
  // the order of these branches does not matter.
  if (*validateCmd) {
    validate.project = validateArg;
    // Without --format the string is empty, which selects text just as "text" does.
    validate.json = validateFormat == "json";
    return tl::validateCommand(validate, stdout, stderr);
  }
  if (*componentsCmd) return tl::componentsCommand(componentsAsJson, stdout);
  if (*schemaCmd) return tl::schemaCommand(schemaOfInput, stdout);
  if (*playCmd) {
    play.run.project = playProjectArg.empty() ? demoFolder() : fs::path(playProjectArg);
    // Unlike run, play does not add the demo's input script by itself, so the demo is left to the
    // player's hand.
    play.run.input = playInputArg;
    // Asks whether the option was typed, not what it holds: an explicit --seconds 86400 equals the
    // default but must still close the window.
    play.closeAtEnd = playCmd->count("--seconds") > 0;
    std::string error;
    // Without --size, width and height keep the defaults of PlayOptions.
    if (!playSizeArg.empty() &&
        !tl::render::parseSize(playSizeArg, play.width, play.height, error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return 2;
    }
    // The result is dereferenced untested because the option's IsMember check has limited the
    // names. A style added to that list must be known to parseLogStyle() as well.
    const tl::LogStyle style =
        playLogArg.empty() ? tl::defaultLogStyle(stdout) : *tl::parseLogStyle(playLogArg);
    // Hooks in the summary alone; play has no --report option, so the game's report is not
    // attached.
    return tl::window::playCommand(play, style, stdout, stderr, addGameSummary);
  }
  if (*runCmd) {
    if (projectArg.empty()) {
      run.project = demoFolder();
      // The demo's script is used when neither a project nor --input is given. "run --input
      // a.json" plays the demo with a.json, and "run folder" gets no script from here even if the
      // folder holds an input.json.
      if (inputArg.empty()) run.input = run.project / "input.json";
    } else {
      run.project = projectArg;
    }
    if (!inputArg.empty()) run.input = inputArg;
    run.trace = traceArg;
    run.dump = dumpArg;
    run.report = reportArg;
    const tl::LogStyle style =
        logArg.empty() ? tl::defaultLogStyle(stdout) : *tl::parseLogStyle(logArg);
    tl::LogLayout layout;
    layout.timestamps = timestampsArg;
    // A flag that was typed decides; otherwise collapsing follows the style already settled above,
    // including colour picked for a terminal. So "--log plain --collapse" collapses, "--log color"
    // does too, and "--log color --no-collapse" does not.
    layout.collapse = runCmd->count("--collapse") + runCmd->count("--no-collapse") > 0
                          ? collapseArg
                          : style == tl::LogStyle::Color;
    tl::render::PictureOptions pictures;
    pictures.video = videoArg;
    pictures.debugOverlay = overlayArg;
    std::vector<std::string> errors;
    // Errors are gathered instead of returned at once, so one attempt shows every bad --screenshot
    // together with a bad --size.
    for (const std::string& asGiven : screenshotArgs) {
      std::string error;
      if (auto shot = tl::render::parseScreenshot(asGiven, error))
        pictures.screenshots.push_back(*shot);
      else
        errors.push_back("error: " + error);
    }
    std::string sizeError;
    if (!sizeArg.empty() &&
        !tl::render::parseSize(sizeArg, pictures.width, pictures.height, sizeError))
      errors.push_back("error: " + sizeError);
    // Reached with errors in hand too: runWithPictures() prints them and returns before playing.
    return runWithPictures(run, style, layout, pictures, errors);
  }
  // Not reached while every subcommand has a branch above; one added without a branch would end
  // here with the status of a bad command line.
  return 2;
}

}  // namespace

// The last stop for exceptions, which become one error line and status 1, apart from the 2 that
// runMain() returns for a bad command line.
int main(int argc, char** argv) {
  try {
    // Both sets of types go into the one shared registry before any command runs. Doing it inside
    // the try block gives a failed registration the same error line.
    tl::registerPlatformModules(tl::TypeRegistry::instance());
    registerGameModules(tl::TypeRegistry::instance());
    return runMain(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
  } catch (...) {
    // Something thrown that is not a std::exception carries no message to print.
    std::fprintf(stderr, "error: unexpected failure\n");
  }
  return 1;
}
