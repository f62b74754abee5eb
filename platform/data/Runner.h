#pragma once
// The headless runner: plays a project frame by frame with an exact frame time of 1/fps,
// feeding it an input script and writing the trace, the dump, the summary and the
// profile. `troopline run` is a thin shell around it; tests and benchmarks drive it
// in-process the same way:
//
//   tl::RunOptions options;
//   options.project = "levels/demo";
//   tl::Runner runner(options);
//   std::vector<std::string> errors;
//   if (!runner.prepare(errors)) ...;   // each error is one line "error: ..."
//   runner.start();                     // installs the project, loads scene 0 (frame 0)
//   while (runner.step()) {}            // one frame per call
//   runner.finish();                    // dump, application quit, the trace's last line
//
// Every line the run writes to the trace during frame n carries that frame's start time
// n / fps and frame number n; the initial scene load belongs to frame 0, and what happens
// after the last frame (the dump, the quit) to frame N = the number of frames run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tl {

class World;
class Project;
class InputPlayer;
class Trace;
class RunReport;

struct RunOptions {
  std::filesystem::path project;
  std::filesystem::path input;  // empty: nobody touches anything
  std::string inputName;        // the script's name in messages; empty: the path as given
  double seconds = 60;          // game time; the run lasts round(seconds * fps) frames
  double fps = 60;
  std::uint64_t seed = 0;
  std::string platform;          // empty: the engine's default
  std::string until;             // "", "win" or "lose"
  std::filesystem::path trace;   // empty: no trace
  std::filesystem::path dump;    // empty: no dump
  std::filesystem::path report;  // a folder for report.html; empty: no report
  bool profile = false;
};

// Each distinct outcome the game raised: when first, how often, and in which level.
struct OutcomeRecord {
  std::string outcome;
  double time = 0;
  int frame = 0;
  int count = 0;
  std::string level;  // empty when no level provider is set
};

class Runner {
 public:
  explicit Runner(RunOptions options);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Checks the options, loads the project and the input script and opens the output
  // files. Returns false when the run cannot start; `errors` then holds one line per
  // problem ("error: input.json: actions[3]: ...").
  bool prepare(std::vector<std::string>& errors);
  // Seeds the random numbers, installs the project and loads scene 0.
  void start();
  // Runs one frame: the input that is due, then the world's frame. Returns whether
  // another frame follows (false once the time is up, --until fired or the game quit).
  bool step();
  // Writes the dump, quits the application (every component told, then the scene torn
  // down) and ends the trace. Idempotent.
  void finish();
  // prepare()d runs only: start, every frame, finish.
  void run();

  bool done() const { return done_; }
  int frame() const { return frame_; }  // frames run so far
  int totalFrames() const { return totalFrames_; }
  double time() const;  // frame() / fps
  const RunOptions& options() const { return options_; }
  World& world();
  Project& project();
  const std::vector<OutcomeRecord>& outcomes() const { return outcomes_; }
  // Why the run ended: "time", "until win", "until lose", "quit" (empty while running).
  const std::string& endReason() const { return endReason_; }

  // Extra summary lines from the game ("level", "coins", "units"), printed in the order
  // added; the value is read when the summary is made.
  void addSummaryLine(std::string name, std::function<std::string()> value);
  // The game's current level, recorded with each outcome's first raise.
  void setLevelProvider(std::function<std::string()> level);
  // Called once the first scene is loaded and after every frame, outside the frame and
  // outside the profile's clock (pictures are taken here).
  void addFrameObserver(std::function<void(Runner&)> observer);

  // The report being gathered, or nullptr when none was asked for. The game adds what only
  // it knows (its crowd, gates, fights) from a frame observer.
  RunReport* report() { return report_.get(); }
  // Where the report page is written (empty without --report).
  std::filesystem::path reportFile() const;

  // The summary block (outcomes, scene, time, frames, how the run ended, extra lines).
  std::string summary() const;
  // How the frames' wall time divided between physics, components and the engine, and
  // the speed relative to real time. Empty unless options.profile.
  std::string profileReport() const;

 private:
  class TraceSink;
  class ReportSink;
  void prepareReport(std::vector<std::string>& errors);
  void writeReport();
  void onOutcome(const std::string& outcome);
  void onSceneLoaded(int index);

  RunOptions options_;
  std::unique_ptr<Project> project_;
  std::unique_ptr<InputPlayer> input_;
  std::unique_ptr<std::ofstream> traceFile_;
  std::unique_ptr<std::ofstream> dumpFile_;
  std::unique_ptr<Trace> trace_;
  std::shared_ptr<TraceSink> traceSink_;
  std::unique_ptr<World> world_;
  std::unique_ptr<RunReport> report_;
  std::shared_ptr<ReportSink> reportSink_;
  std::unique_ptr<std::ofstream> reportFile_;

  int frame_ = 0;
  int totalFrames_ = 0;
  bool prepared_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool done_ = false;
  bool untilFired_ = false;
  std::string endReason_;
  std::uint64_t outcomeSubscription_ = 0;
  std::vector<OutcomeRecord> outcomes_;
  std::vector<std::pair<std::string, std::function<std::string()>>> summaryLines_;
  std::vector<std::string> summaryValues_;  // read at finish(), before the quit
  std::function<std::string()> levelProvider_;
  std::vector<std::function<void(Runner&)>> frameObservers_;
  double wallSeconds_ = 0;  // spent in step()
};

// A speed relative to real time as the profile prints it: one decimal from 1 up ("380.2"),
// two significant digits below ("0.04", "0.53"), so that a slow run never reads "0.0".
std::string formatSpeed(double speed);

}  // namespace tl
