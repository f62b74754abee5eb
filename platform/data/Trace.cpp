/*
 * Writes log messages and events as JSON lines: begin() opens the object with time and frame, and
 * its caller adds the remaining keys, the closing brace and the newline.
 */
#include "platform/data/Trace.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace tl {

std::string Trace::formatTime(double t) {
  return fmt::format("{:.3f}", t);
}

// Without the replace handler, dump() would throw on invalid UTF-8.
std::string Trace::quote(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Trace::begin(double t, int frame) {
  out_ << "{\"t\": " << formatTime(t) << ", \"frame\": " << frame;
}

void Trace::log(double t, int frame, LogLevel level, std::string_view text) {
  begin(t, frame);
  out_ << ", \"log\": \"" << logLevelName(level) << "\", \"text\": " << quote(text) << "}\n";
}

void Trace::event(double t, int frame, std::string_view name) {
  begin(t, frame);
  out_ << ", \"event\": " << quote(name) << "}\n";
}

// The value goes out bare, as a JSON number.
void Trace::event(double t, int frame, std::string_view name, std::string_view key,
                  std::int64_t value) {
  begin(t, frame);
  out_ << ", \"event\": " << quote(name) << ", " << quote(key) << ": " << value << "}\n";
}

}  // namespace tl
