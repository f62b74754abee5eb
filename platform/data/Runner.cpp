/*
 * Plays a project for a fixed number of frames and turns what happens into a trace, a dump, a
 * report and summary text. prepare() checks the options and opens the outputs, start() builds the
 * world and hooks up sinks and callbacks, step() advances one frame, and finish() reads the live
 * scene before quitting it. start() does nothing without a successful prepare(), and step() and
 * finish() do nothing before start(). frame_ is the shared clock: time() derives from it, and log
 * entries and outcomes are stamped from it as they arrive.
 */
#include "platform/data/Runner.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Outcomes.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/InputScript.h"
#include "platform/data/Project.h"
#include "platform/data/RunReport.h"
#include "platform/data/Trace.h"

namespace tl {

// Every log entry goes to the trace with the frame it happened in.
class Runner::TraceSink : public LogSink {
 public:
  explicit TraceSink(Runner& runner) : runner_(runner) {}
  // step() raises frame_ only after the world's frame, so a line logged during frame 30 at 60 fps
  // carries 0.5 s and frame 30.
  void write(LogLevel level, std::string_view text) override {
    runner_.trace_->log(runner_.time(), runner_.frame_, level, text);
  }

 private:
  Runner& runner_;
};

// Every log entry goes to the report's section of the moment.
class Runner::ReportSink : public LogSink {
 public:
  explicit ReportSink(Runner& runner) : runner_(runner) {}
  void write(LogLevel level, std::string_view text) override {
    runner_.report_->log(runner_.time(), level, text);
  }

 private:
  Runner& runner_;
};

namespace {
std::string errorLine(const std::string& message) {
  return "error: " + message;
}
}  // namespace

Runner::Runner(RunOptions options) : options_(std::move(options)) {}

Runner::~Runner() {
  // The sinks and the outcome callback refer back to this runner, so they are detached before its
  // members go. finish() has already cleared these fields; this covers a run that was started but
  // not finished.
  if (traceSink_) Debug::removeSink(traceSink_);
  if (reportSink_) Debug::removeSink(reportSink_);
  if (outcomeSubscription_) Outcomes::unsubscribe(outcomeSubscription_);
}

double Runner::time() const {
  // Derived from the count rather than summed, so rounding errors do not pile up over a long run:
  // frame 90 at 60 fps is 1.5 s.
  return static_cast<double>(frame_) / options_.fps;
}

// Valid only after start(), which creates the world.
World& Runner::world() {
  return *world_;
}
Project& Runner::project() {
  return *project_;
}

bool Runner::prepare(std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  const double fps = options_.fps, seconds = options_.seconds;
  if (!std::isfinite(fps) || fps <= 0)
    errors.push_back(errorLine(fmt::format("--fps must be a number above 0 (got {})", fps)));
  if (!std::isfinite(seconds) || seconds < 0)
    errors.push_back(
        errorLine(fmt::format("--seconds must be a number at or above 0 (got {})", seconds)));
  if (errors.size() == before) {
    const double frames = std::round(seconds * fps);
    // Compared as a double, because converting an out-of-range value to int is undefined; a
    // product that overflowed to infinity is caught too. In range, 2.5 s at 60 fps gives 150
    // frames.
    if (frames > INT_MAX - 1)
      errors.push_back(
          errorLine(fmt::format("--seconds {} at --fps {} is {} frames, more than a run can count",
                                seconds, fps, frames)));
    else
      totalFrames_ = static_cast<int>(frames);
  }
  if (!options_.until.empty() && options_.until != "win" && options_.until != "lose")
    errors.push_back(
        errorLine(fmt::format("--until must be win or lose (got \"{}\")", options_.until)));

  // Loading goes on after a bad option, so that one call reports problems of both kinds. The
  // project comes first because the input script's loader is handed it.
  std::vector<Diagnostic> problems;
  project_ = Project::load(options_.project, problems);
  if (!options_.input.empty()) {
    const std::string name =
        options_.inputName.empty() ? options_.input.generic_string() : options_.inputName;
    if (auto script = InputScript::load(options_.input, name, problems, project_.get()))
      input_ = std::make_unique<InputPlayer>(std::move(*script), fps > 0 ? fps : 1);
  } else {
    // An empty script keeps input_ non-null, which step() relies on. The 1 only lets the player be
    // built when fps is not above 0; that run has already failed.
    input_ = std::make_unique<InputPlayer>(InputScript{}, fps > 0 ? fps : 1);
  }
  for (const Diagnostic& d : problems) errors.push_back(d.text());
  // Opening an ofstream for writing empties an existing file, so no output is opened until the
  // options, project and script have passed.
  if (errors.size() != before) return false;

  if (!options_.trace.empty()) {
    traceFile_ = std::make_unique<std::ofstream>(options_.trace, std::ios::binary);
    if (!*traceFile_)
      errors.push_back(errorLine(
          fmt::format("{}: cannot write the trace file", options_.trace.generic_string())));
    else
      trace_ = std::make_unique<Trace>(*traceFile_);
  }
  if (!options_.dump.empty()) {
    // Opened now so that a path that cannot be written fails before a long run.
    dumpFile_ = std::make_unique<std::ofstream>(options_.dump, std::ios::binary);
    if (!*dumpFile_)
      errors.push_back(
          errorLine(fmt::format("{}: cannot write the dump file", options_.dump.generic_string())));
  }
  if (!options_.report.empty()) prepareReport(errors);
  prepared_ = errors.size() == before && project_ && input_;
  return prepared_;
}

std::filesystem::path Runner::reportFile() const {
  return options_.report.empty() ? std::filesystem::path() : options_.report / "report.html";
}

// The folder is made now, and the page opened, so that a report that cannot be written
// fails before a long run rather than after it.
void Runner::prepareReport(std::vector<std::string>& errors) {
  namespace fs = std::filesystem;
  const fs::path& dir = options_.report;
  const std::string shown = dir.generic_string();
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (fs::exists(status) && !fs::is_directory(status)) {
    errors.push_back(errorLine(fmt::format(
        "{}: --report needs a folder (it writes report.html into it), and this is a file", shown)));
    return;
  }
  if (!fs::exists(status)) {
    fs::create_directories(dir, ec);
    if (ec) {
      errors.push_back(
          errorLine(fmt::format("{}: cannot create the report folder ({})", shown, ec.message())));
      return;
    }
  }
  reportFile_ = std::make_unique<std::ofstream>(reportFile(), std::ios::binary);
  if (!*reportFile_) {
    errors.push_back(
        errorLine(fmt::format("{}: cannot write the report", reportFile().generic_string())));
    reportFile_.reset();
    return;
  }
  // Made last: a non-null report_ tells the rest of the class that the page is open, and
  // writeReport() writes to it without checking.
  report_ = std::make_unique<RunReport>();
}

void Runner::start() {
  if (!prepared_ || started_) return;
  started_ = true;
  Random::seed(options_.seed);
  world_ = std::make_unique<World>();
  if (!options_.platform.empty()) world_->setPlatform(options_.platform);
  // Both sinks are attached before the project is installed and the scene loaded, so lines logged
  // during either are recorded.
  if (trace_) {
    traceSink_ = std::make_shared<TraceSink>(*this);
    Debug::addSink(traceSink_);
  }
  if (report_) {
    reportSink_ = std::make_shared<ReportSink>(*this);
    Debug::addSink(reportSink_);
  }
  outcomeSubscription_ =
      Outcomes::subscribe([this](const std::string& outcome) { onOutcome(outcome); });
  project_->install(*world_);
  world_->sceneLoaded.subscribe([this](int index) { onSceneLoaded(index); });
  // Has to be in place before scene 0 is loaded below, or that scene's records would land in the
  // section current() makes on demand.
  if (report_)
    world_->sceneBuilding.subscribe([this](int index) {
      report_->beginSection(time(), frame_, index, project_->sceneName(index));
    });
  world_->loadSceneNow(0);
  // Also reached when the time rounds down to nothing, such as 0.005 s at 60 fps (0.3 frames). The
  // scene is loaded and the observers see it once, but step() returns false at once.
  if (totalFrames_ == 0) {
    done_ = true;
    endReason_ = "time";
  }
  for (auto& observer : frameObservers_) observer(*this);
}

bool Runner::step() {
  if (!started_ || done_) return false;
  const auto begin = std::chrono::steady_clock::now();
  input_->beginFrame(frame_, *world_, *project_);
  // Profiling only inside the frame itself, so that the clock never runs across the
  // runner's own work between frames.
  world_->profile().enabled = options_.profile;
  world_->runFrame(1.0 / options_.fps);
  world_->profile().enabled = false;
  ++frame_;
  wallSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // The order decides the reason when several hold at once: with a limit of 150 frames and --until
  // win, a win in frame 149 ends the run as "until win", not "time". The flag is looked at only
  // here, so the frame that raised it is played out.
  if (untilFired_) {
    done_ = true;
    endReason_ = "until " + options_.until;
  } else if (world_->quitRequested()) {
    done_ = true;
    endReason_ = "quit";
  } else if (frame_ >= totalFrames_) {
    done_ = true;
    endReason_ = "time";
  }
  // The layout once the section's objects have all started (a load inside a frame starts
  // them in the next one), so that labels show what the game wrote into them.
  if (report_ && !report_->current().layoutTaken && frame_ >= report_->current().frame + 2)
    report_->takeLayout(*world_);
  for (auto& observer : frameObservers_) observer(*this);
  return !done_;
}

void Runner::finish() {
  if (!started_ || finished_) return;
  finished_ = true;
  done_ = true;
  if (endReason_.empty()) endReason_ = "stopped";
  if (dumpFile_) {
    // Game text need not be valid UTF-8; replace bad bytes rather than fail the dump.
    *dumpFile_ << dumpWorld(*world_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
               << '\n';
    dumpFile_->flush();
  }
  // The game's lines read the live scene, so they are taken before the quit tears it down.
  for (auto& [name, value] : summaryLines_) summaryValues_.push_back(value ? value() : "");
  // step() waits until two frames past the section's start. A section that ends the run sooner,
  // such as a one-frame run (1 < 0 + 2), gets its layout here, while the scene still exists.
  if (report_ && !report_->current().layoutTaken) report_->takeLayout(*world_);
  // The sinks and the outcome subscription are still attached, so what components log or raise
  // while quitting is recorded under the final frame number.
  world_->quit();
  Outcomes::unsubscribe(outcomeSubscription_);
  outcomeSubscription_ = 0;
  if (trace_) {
    trace_->event(time(), frame_, "end");
    trace_->flush();
    Debug::removeSink(traceSink_);
    traceSink_.reset();
  }
  if (report_) writeReport();
}

void Runner::writeReport() {
  // Detached first, so that no log entry changes the report while it is being closed and rendered.
  // Ending the section then gives events still open an end time before the page is made.
  Debug::removeSink(reportSink_);
  reportSink_.reset();
  report_->endSection(time(), frame_);
  ReportRun& run = report_->run;
  run.project = options_.project.generic_string();
  run.input = options_.input.empty()       ? std::string()
              : options_.inputName.empty() ? options_.input.generic_string()
                                           : options_.inputName;
  run.seed = options_.seed;
  run.fps = options_.fps;
  run.frames = frame_;
  run.ended = endReason_ == "time"   ? "time limit"
              : endReason_ == "quit" ? "the game quit"
                                     : endReason_;
  run.summary.clear();
  for (std::size_t i = 0; i < summaryLines_.size() && i < summaryValues_.size(); ++i)
    run.summary.emplace_back(summaryLines_[i].first, summaryValues_[i]);
  *reportFile_ << reportHtml(*report_);
  reportFile_->flush();
}

void Runner::run() {
  start();
  while (step()) {
  }
  finish();
}

void Runner::onOutcome(const std::string& outcome) {
  if (trace_) trace_->event(time(), frame_, outcome);
  if (report_) {
    ReportSection& section = report_->current();
    ReportEvent e;
    e.kind = outcome;
    e.t = time();
    e.frame = frame_;
    if (!section.counts.empty()) {
      e.before = e.after = section.counts.back().units;
      e.figuresBefore = e.figuresAfter = section.counts.back().figures;
    }
    if (!section.path.empty()) e.x = section.path.back().x, e.z = section.path.back().z;
    report_->beginEvent(std::move(e));
  }
  // Only sets a flag, since an outcome can arrive in the middle of a frame; step() acts on it
  // afterwards.
  if (outcome == options_.until) untilFired_ = true;
  // One record per outcome and level, so a win in level 2 is not folded into level 1's.
  const std::string level = levelProvider_ ? levelProvider_() : std::string();
  for (OutcomeRecord& r : outcomes_)
    if (r.outcome == outcome && r.level == level) {
      // Time and frame stay those of the first raise: a win at frame 100 and another at 160 in the
      // same level make one record with frame 100 and count 2.
      ++r.count;
      return;
    }
  outcomes_.push_back(OutcomeRecord{outcome, time(), frame_, 1, level});
}

void Runner::onSceneLoaded(int index) {
  if (trace_) trace_->event(time(), frame_, "scene", "index", index);
  if (report_) report_->setLevel(levelProvider_ ? levelProvider_() : std::string());
}

void Runner::addSummaryLine(std::string name, std::function<std::string()> value) {
  summaryLines_.emplace_back(std::move(name), std::move(value));
}

void Runner::addFrameObserver(std::function<void(Runner&)> observer) {
  frameObservers_.push_back(std::move(observer));
}

void Runner::setLevelProvider(std::function<std::string()> level) {
  levelProvider_ = std::move(level);
}

std::string Runner::summary() const {
  std::string out = "--- summary ---\n";
  if (outcomes_.empty()) out += "outcome: none\n";
  for (const OutcomeRecord& r : outcomes_) {
    out += fmt::format("outcome: {} (first at {} s, frame {}", r.outcome, Trace::formatTime(r.time),
                       r.frame);
    if (!r.level.empty()) out += ", level " + r.level;
    out += r.count == 1 ? std::string(")\n") : fmt::format("; raised {} times)\n", r.count);
  }
  // Before start() there is no world, and a negative index names no scene, so the line is left
  // out.
  if (world_ && world_->activeSceneIndex() >= 0 && project_)
    out += fmt::format("scene: {} \"{}\"\n", world_->activeSceneIndex(),
                       project_->sceneName(world_->activeSceneIndex()));
  out += fmt::format("time: {} s\n", Trace::formatTime(time()));
  out += fmt::format("frames: {}\n", frame_);
  std::string ended = endReason_;
  if (ended == "time") ended = "time limit";
  if (ended == "quit") ended = "the game quit";
  if (!ended.empty()) out += "ended: " + ended + "\n";
  if (report_) out += "report: " + reportFile().generic_string() + "\n";
  for (std::size_t i = 0; i < summaryLines_.size(); ++i) {
    const auto& [name, value] = summaryLines_[i];
    // After finish() the stored values are used, because the scene they were read from has been
    // torn down; before it the callbacks are asked directly.
    const std::string text =
        i < summaryValues_.size() ? summaryValues_[i] : (value ? value() : std::string());
    out += name + ": " + text + "\n";
  }
  return out;
}

std::string formatSpeed(double speed) {
  if (!(speed > 0) || !std::isfinite(speed)) return "0.0";
  if (speed >= 1) return fmt::format("{:.1f}", speed);
  // The floor of log10 finds the first non-zero digit, and one more decimal follows it: 0.53 gives
  // -1, so 2 decimals and "0.53"; 0.0042 gives -3, so 4 decimals and "0.0042". The cap of 12
  // bounds the width for tiny speeds.
  const int decimals = std::min(12, 1 - static_cast<int>(std::floor(std::log10(speed))));
  return fmt::format("{:.{}f}", speed, decimals);
}

std::string Runner::profileReport() const {
  if (!options_.profile || !world_) return "";
  const Profile& p = world_->profile();
  const double total = p.total();
  auto line = [&](const char* name, ProfileCategory c) {
    const double s = p.seconds[static_cast<int>(c)];
    return fmt::format("{:<11} {:9.3f} s {:6.1f}%\n", name, s, total > 0 ? 100 * s / total : 0.0);
  };
  std::string out = "--- profile ---\n";
  out += line("physics:", ProfileCategory::Physics);
  out += line("components:", ProfileCategory::Components);
  out += line("engine:", ProfileCategory::Engine);
  // Wall time also spans the input script, so it normally exceeds the profile's total. The two
  // come from separate clock readings, and the clamp keeps a tiny negative difference from being
  // printed.
  out += fmt::format("{:<11} {:9.3f} s (input script and output between frames: {:.3f} s)\n",
                     "wall:", wallSeconds_, std::max(0.0, wallSeconds_ - total));
  out += fmt::format("{:<11} {}x real time ({} s of game time)\n",
                     "speed:", formatSpeed(wallSeconds_ > 0 ? time() / wallSeconds_ : 0.0),
                     Trace::formatTime(time()));
  return out;
}

}  // namespace tl
