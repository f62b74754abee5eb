#pragma once
// The engine's debug log: information, warning and error entries sent to pluggable sinks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);  // "info", "warning", "error"

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

class Debug {
 public:
  static void log(std::string_view text);
  static void logWarning(std::string_view text);
  static void logError(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  static void addSink(std::shared_ptr<LogSink> sink);
  static void removeSink(const std::shared_ptr<LogSink>& sink);
  static void clearSinks();
};

// Collects entries while it lives; what tests read the log through.
class CaptureLog {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
    bool operator==(const Entry&) const = default;
  };
  CaptureLog();
  ~CaptureLog();
  CaptureLog(const CaptureLog&) = delete;
  CaptureLog& operator=(const CaptureLog&) = delete;

  const std::vector<Entry>& entries() const;
  std::vector<std::string> texts() const;
  std::vector<std::string> texts(LogLevel level) const;
  bool contains(std::string_view text) const;
  int count(std::string_view text) const;
  void clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace tl
