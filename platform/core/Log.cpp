/*
 * Passes each log entry to every registered sink in the order they were added. The level-specific
 * calls all go through Debug::write, which reads one program-wide sink list. CaptureLog registers
 * a sink of its own for its lifetime and answers queries from the entries that sink has stored.
 */
#include "platform/core/Log.h"

#include <algorithm>

namespace tl {

namespace {
// Built on first use, so logging works even from another file's static initialisers.
std::vector<std::shared_ptr<LogSink>>& sinks() {
  static std::vector<std::shared_ptr<LogSink>> all;
  return all;
}
}  // namespace

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enum.
  return "info";
}

void Debug::log(std::string_view text) {
  write(LogLevel::Info, text);
}
void Debug::logWarning(std::string_view text) {
  write(LogLevel::Warning, text);
}
void Debug::logError(std::string_view text) {
  write(LogLevel::Error, text);
}

void Debug::write(LogLevel level, std::string_view text) {
  // A copy, so a sink may add or remove sinks while it writes.
  auto current = sinks();
  // The copy shares ownership, so a sink removed during this loop stays alive and still gets this
  // entry.
  for (auto& sink : current) sink->write(level, text);
}

void Debug::addSink(std::shared_ptr<LogSink> sink) {
  sinks().push_back(std::move(sink));
}

void Debug::removeSink(const std::shared_ptr<LogSink>& sink) {
  auto& all = sinks();
  // Drops every registration of the same pointer; an unknown sink changes nothing.
  all.erase(std::remove(all.begin(), all.end(), sink), all.end());
}

void Debug::clearSinks() {
  sinks().clear();
}

struct CaptureLog::Sink : LogSink {
  std::vector<Entry> entries;
  void write(LogLevel level, std::string_view text) override {
    // The text is copied because the view may not outlive the call.
    entries.push_back({level, std::string(text)});
  }
};

CaptureLog::CaptureLog() : sink_(std::make_shared<Sink>()) {
  Debug::addSink(sink_);
}
CaptureLog::~CaptureLog() {
  Debug::removeSink(sink_);
}

const std::vector<CaptureLog::Entry>& CaptureLog::entries() const {
  // Refers to the live list, so later log entries show up in it and clear() empties it.
  return sink_->entries;
}

std::vector<std::string> CaptureLog::texts() const {
  std::vector<std::string> out;
  for (auto& e : sink_->entries) out.push_back(e.text);
  return out;
}

std::vector<std::string> CaptureLog::texts(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& e : sink_->entries)
    if (e.level == level) out.push_back(e.text);
  return out;
}

bool CaptureLog::contains(std::string_view text) const {
  return count(text) > 0;
}

int CaptureLog::count(std::string_view text) const {
  // Matches the whole text, so "door" does not count "door open"; contains() follows the same
  // rule.
  return static_cast<int>(std::count_if(sink_->entries.begin(), sink_->entries.end(),
                                        [&](const Entry& e) { return e.text == text; }));
}

void CaptureLog::clear() {
  sink_->entries.clear();
}

}  // namespace tl
