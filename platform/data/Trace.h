#pragma once
// The trace of a run: one JSON object per line, in the order things happened, each
// starting with the game time (three decimals) and the frame:
//   {"t": 0.000, "frame": 0, "log": "info", "text": "<color=#f00>0 3</color>"}
//   {"t": 0.000, "frame": 0, "event": "scene", "index": 0}
//   {"t": 60.000, "frame": 3600, "event": "end"}
// The lines are written by hand rather than through a JSON library so that the layout
// (key order, spacing, fixed decimals) is the same byte for byte in every run.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace tl {

class Trace {
 public:
  explicit Trace(std::ostream& out) : out_(out) {}

  void log(double t, int frame, LogLevel level, std::string_view text);
  void event(double t, int frame, std::string_view name);
  // An event with one integer detail, e.g. "scene" with its "index".
  void event(double t, int frame, std::string_view name, std::string_view key, std::int64_t value);
  void flush() { out_.flush(); }

  // "12.340": fixed three decimals, independent of the locale.
  static std::string formatTime(double t);
  // A JSON string literal, quotes included; bytes that are not UTF-8 become U+FFFD.
  static std::string quote(std::string_view text);

 private:
  void begin(double t, int frame);
  std::ostream& out_;
};

}  // namespace tl
