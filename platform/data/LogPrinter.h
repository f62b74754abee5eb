#pragma once
// Prints the debug log to a terminal or a pipe, one line an entry. The game writes colour
// tags ("<color=#f00>text</color>"); a printer keeps them, strips them or turns them into
// 24-bit ANSI colours. Warnings and errors start with "warning: " and "error: ".
#include <cstdio>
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

class LogPrinter : public LogSink {
 public:
  LogPrinter(std::FILE* stream, LogStyle style) : stream_(stream), style_(style) {}
  void write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* stream_;
  LogStyle style_;
};

}  // namespace tl
