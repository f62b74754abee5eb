#pragma once
// What a run report holds, gathered while the run goes: one section for every scene load
// (a level, in a game that reloads its scene for each), with the outcomes, gates, fights and
// losses of that stretch, the unit count and the crowd's position over time, the level's
// layout seen from above, and its log with runs of identical lines folded.
//
// The runner feeds the engine's part (scene loads, outcomes, log, layout, end); the game
// feeds what only it knows (what its crowd is, when a gate or a fight begins and ends)
// through the same recorder. Everything is read from the run, never written back into it,
// so a run with a report is the same run as one without.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace tl {

class World;

// A stretch of the run in which something happened to the crowd: a gate taken, a fight, a
// loss to a trap, an outcome. `before` and `after` are the crowd's units when it began and
// once it was over: the count the player sees (a merged unit counts for the units it
// absorbed), with the figures on the track beside it.
struct ReportEvent {
  std::string kind;   // "gate", "fight", "loss", "win", "lose", or a game's own word
  std::string label;  // "+10", "Tower", ... (level text: escaped when written)
  double t = 0, end = 0;
  int frame = 0;
  int before = 0, after = 0;
  int figuresBefore = 0, figuresAfter = 0;
  float x = 0, z = 0;  // where the crowd was when it began
  bool open = false;   // begun and not yet over
};

struct ReportSample {
  double t = 0;
  int units = 0;
  int figures = 0;
};

struct ReportPoint {
  double t = 0;
  float x = 0, z = 0;
};

// One thing of the level seen from above: a polygon in world x/z, filled with its colour,
// or (with `text`) a label at its first point.
struct ReportShape {
  std::vector<ReportPoint> outline;  // t unused
  std::string color;                 // "#rrggbb"
  double top = 0;                    // height of its top: higher shapes are drawn later
  bool ground = false;               // a solid body the figures stand on: sets the map's bounds
  bool trigger = false;              // a trigger volume: drawn as an outline
  std::string text;
};

struct ReportLogLine {
  double t = 0;
  LogLevel level = LogLevel::Info;
  std::string text;  // with colour tags removed
  int count = 1;     // identical entries in a row
};

struct ReportSection {
  std::string title;  // "level 2" or the scene's name
  int scene = -1;
  std::string sceneName;
  std::string level;  // the game's level, empty when it has none
  double t = 0, end = 0;
  int frame = 0, endFrame = 0;
  std::vector<ReportEvent> events;
  std::vector<ReportSample> counts;  // on every change
  std::vector<ReportPoint> path;     // the crowd's position, every quarter metre it moves
  std::vector<ReportShape> shapes;
  bool layoutTaken = false;
  std::vector<ReportLogLine> log;
  int logDropped = 0;  // entries past the cap, counted but not kept
  std::vector<std::pair<std::string, std::string>> facts;  // the game's "coins", ...
};

struct ReportRun {
  std::string project;
  std::string input;
  std::uint64_t seed = 0;
  double fps = 60;
  double seconds = 0;
  int frames = 0;
  std::string ended;
  std::vector<std::pair<std::string, std::string>> summary;  // the game's summary lines
};

class RunReport {
 public:
  static constexpr int kLogCap = 2000;  // kept log lines per section

  // A scene is being loaded: a new section starts, and the previous one ends.
  void beginSection(double t, int frame, int scene, std::string sceneName);
  // The game's level of the current section, once the scene is loaded ("" when none).
  void setLevel(std::string level);
  void endSection(double t, int frame);
  // The current section; one is made on demand so that the game may record before a load.
  ReportSection& current();
  const std::vector<ReportSection>& sections() const { return sections_; }

  void log(double t, LogLevel level, std::string_view text);
  // The crowd's units and figures now; kept when either changed.
  void count(double t, int units, int figures);
  // The crowd's position now; kept when it moved a quarter metre from the last kept point.
  void position(double t, float x, float z);
  // Starts an event; returns its index in the current section, for closing it.
  std::size_t beginEvent(ReportEvent event);
  void endEvent(std::size_t index, double t, int after, int figuresAfter);
  // Takes back an event that turned out to be nothing.
  void discardEvent(std::size_t index);
  // The level's layout seen from above: every visible shape and world text of `world`.
  void takeLayout(World& world);

  ReportRun run;

 private:
  std::vector<ReportSection> sections_;
};

// The report as one self-contained HTML page: styles and scripts inline, nothing fetched.
std::string reportHtml(const RunReport& report);
// Text for HTML: & < > " ' escaped, bytes that are not UTF-8 replaced by U+FFFD.
std::string escapeHtml(std::string_view text);

}  // namespace tl
