/*
 * Gathers a run's events, counts, path and log into a list of sections, recording into the last
 * one. Each recorder reaches that section through current(), which opens one when the list is
 * empty. Starting a section closes the previous one and settles its open events, so an event index
 * is good only until the next section begins.
 */
#include "platform/data/RunReport.h"

#include <cmath>

#include "platform/data/LogPrinter.h"

namespace tl {

void RunReport::beginSection(double t, int frame, int scene, std::string sceneName) {
  if (!sections_.empty()) endSection(t, frame);
  ReportSection s;
  s.t = s.end = t;
  s.frame = s.endFrame = frame;
  s.scene = scene;
  s.sceneName = std::move(sceneName);
  sections_.push_back(std::move(s));
  // Comes after the push because setLevel goes through current(), which on an empty list would
  // call back into beginSection.
  setLevel("");
}

void RunReport::setLevel(std::string level) {
  ReportSection& s = current();
  // A game without levels tells "-".
  s.level = level == "-" ? std::string() : std::move(level);
  if (!s.level.empty())
    s.title = "level " + s.level;
  else
    s.title = s.sceneName.empty() ? "scene " + std::to_string(s.scene) : s.sceneName;
}

void RunReport::endSection(double t, int frame) {
  if (sections_.empty()) return;
  ReportSection& s = sections_.back();
  s.end = t;
  s.endFrame = frame;
  // What is still going on when the stretch ends ends with it.
  for (ReportEvent& e : s.events)
    if (e.open) {
      e.open = false;
      e.end = t;
      // Without any sample the event keeps the counts it came with.
      if (!s.counts.empty()) {
        e.after = s.counts.back().units;
        e.figuresAfter = s.counts.back().figures;
      }
    }
}

ReportSection& RunReport::current() {
  if (sections_.empty()) beginSection(0, 0, -1, "");
  return sections_.back();
}

void RunReport::log(double t, LogLevel level, std::string_view text) {
  ReportSection& s = current();
  std::string plain = stripColorTags(text);
  // Folding comes before the cap, so a repeat of the last kept line still counts in a full log.
  if (!s.log.empty() && s.log.back().level == level && s.log.back().text == plain) {
    ++s.log.back().count;
    return;
  }
  if (static_cast<int>(s.log.size()) >= kLogCap) {
    ++s.logDropped;
    return;
  }
  s.log.push_back(ReportLogLine{t, level, std::move(plain), 1});
}

void RunReport::count(double t, int units, int figures) {
  ReportSection& s = current();
  if (!s.counts.empty() && s.counts.back().units == units && s.counts.back().figures == figures)
    return;
  s.counts.push_back(ReportSample{t, units, figures});
}

void RunReport::position(double t, float x, float z) {
  ReportSection& s = current();
  if (!std::isfinite(x) || !std::isfinite(z)) return;
  if (!s.path.empty()) {
    const ReportPoint& last = s.path.back();
    // Measured from the last kept point: moving from 0 in steps of 0.1, 0.1 and 0.2 are dropped
    // and 0.3 is kept.
    if (std::hypot(x - last.x, z - last.z) < 0.25f) return;
  }
  s.path.push_back(ReportPoint{t, x, z});
}

std::size_t RunReport::beginEvent(ReportEvent event) {
  ReportSection& s = current();
  event.open = true;
  event.end = event.t;
  s.events.push_back(std::move(event));
  return s.events.size() - 1;
}

void RunReport::endEvent(std::size_t index, double t, int after, int figuresAfter) {
  ReportSection& s = current();
  if (index >= s.events.size()) return;
  ReportEvent& e = s.events[index];
  e.open = false;
  e.end = t;
  e.after = after;
  e.figuresAfter = figuresAfter;
}

void RunReport::discardEvent(std::size_t index) {
  ReportSection& s = current();
  // Later events move down one place, so the indices held for them shift too.
  if (index < s.events.size())
    s.events.erase(s.events.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace tl
