#pragma once
// Prints the debug log to a terminal or a pipe, one line an entry. The game writes colour
// tags ("<color=#f00>text</color>"); a printer keeps them, strips them or turns them into
// 24-bit ANSI colours. Warnings and errors start with "warning: " and "error: ".
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace tl {

enum class LogStyle { Raw, Plain, Color };

std::optional<LogStyle> parseLogStyle(std::string_view name);  // "raw", "plain", "color"
// Color when the stream is a terminal, Plain otherwise.
LogStyle defaultLogStyle(std::FILE* stream);

// The colour tags removed; text outside them is kept as written.
std::string stripColorTags(std::string_view text);
// The colour tags replaced by ANSI 24-bit colour sequences; a closing tag goes back to the
// colour around it. Tags that are not well formed stay as written.
std::string ansiColorTags(std::string_view text);
// One printed line for an entry: the level marker, the text in the given style, and line
// breaks inside the text written as "\n" so that an entry never spans lines.
std::string formatLogLine(LogLevel level, std::string_view text, LogStyle style);

// How a printer lays out its lines beyond the style.
struct LogLayout {
  // Each line starts with the game time of its entry, "[12.340] ".
  bool timestamps = false;
  // A run of identical lines is printed once, when the run ends, with its length:
  // "> COLLIDE ×13". One line an entry is the log's contract for pipes and files, so this
  // is for a person at a terminal: on by default in the colour style only.
  bool collapse = false;
};

class LogPrinter : public LogSink {
 public:
  LogPrinter(std::FILE* stream, LogStyle style) : stream_(stream), style_(style) {}
  // `clock` gives the game time for the timestamps.
  LogPrinter(std::FILE* stream, LogStyle style, LogLayout layout, std::function<double()> clock)
      : stream_(stream), style_(style), layout_(layout), clock_(std::move(clock)) {}
  ~LogPrinter() override { flush(); }
  LogPrinter(const LogPrinter&) = delete;
  LogPrinter& operator=(const LogPrinter&) = delete;

  void write(LogLevel level, std::string_view text) override;
  // Prints the run of identical lines held back for collapsing, if any.
  void flush();

 private:
  std::FILE* stream_;
  LogStyle style_;
  LogLayout layout_;
  std::function<double()> clock_;
  std::string held_;       // the held line, without its timestamp and line break
  std::string heldStamp_;  // the timestamp of the run's first entry
  int heldCount_ = 0;
};

// " ×13" after a collapsed line (dimmed in the colour style); empty for a single line.
std::string repeatSuffix(int count, LogStyle style);

}  // namespace tl
