/*
 * Turns log entries into single printed lines. One scanner finds the colour tags and hands them to
 * callbacks, which either drop them or turn them into ANSI codes; the formatter then adds the
 * level marker and escapes line breaks. The printer puts the timestamp in front and writes the
 * line at once, or, when collapsing, holds it until a different line or a flush ends the run. A
 * held line is therefore not visible until then.
 */
#include "platform/data/LogPrinter.h"

#include <unistd.h>

#include <array>
#include <vector>

#include <fmt/format.h>

namespace tl {

namespace {

struct Rgb {
  int r, g, b;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#f00", "#f00f", "#ff0000", "#ff0000ff" or one of the common colour names.
std::optional<Rgb> parseColor(std::string_view code) {
  // One pair of matching quotes is removed. The length test keeps a lone quote from serving as
  // both ends.
  if (code.size() >= 2 && (code.front() == '"' || code.front() == '\'') &&
      code.back() == code.front())
    code = code.substr(1, code.size() - 2);
  if (!code.empty() && code.front() == '#') {
    std::string_view hex = code.substr(1);
    std::vector<int> d;
    for (char c : hex) {
      const int v = hexDigit(c);
      if (v < 0) return std::nullopt;
      d.push_back(v);
    }
    // Multiplying by 17 doubles a hex digit: f is 15 and gives 255, 8 gives 136, which is 0x88. A
    // fourth digit, the alpha, is checked but not used.
    if (d.size() == 3 || d.size() == 4) return Rgb{d[0] * 17, d[1] * 17, d[2] * 17};
    if (d.size() == 6 || d.size() == 8)
      return Rgb{d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]};
    return std::nullopt;
  }
  static const std::array<std::pair<std::string_view, Rgb>, 14> names{{
      {"black", {0, 0, 0}},
      {"white", {255, 255, 255}},
      {"red", {255, 0, 0}},
      {"green", {0, 128, 0}},
      {"lime", {0, 255, 0}},
      {"blue", {0, 0, 255}},
      {"yellow", {255, 255, 0}},
      {"cyan", {0, 255, 255}},
      {"magenta", {255, 0, 255}},
      {"grey", {128, 128, 128}},
      {"gray", {128, 128, 128}},
      {"orange", {255, 165, 0}},
      {"purple", {128, 0, 128}},
      {"brown", {165, 42, 42}},
  }};
  // Names must be in lower case, unlike hex digits.
  for (auto& [name, rgb] : names)
    if (code == name) return rgb;
  return std::nullopt;
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// Walks the text and reports each well-formed colour tag to the callbacks; everything else
// goes to `plain`.
template <class Plain, class Open, class Close>
void scanTags(std::string_view text, Plain&& plain, Open&& open, Close&& close) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, kClose.size(), kClose) == 0) {
      close();
      i += kClose.size();
      continue;
    }
    if (text.compare(i, kOpen.size(), kOpen) == 0) {
      const std::size_t end = text.find('>', i + kOpen.size());
      // A tag without an end or with an unknown colour falls through, so its "<" is passed on as
      // plain text and the scan goes on with the next character.
      if (end != std::string_view::npos) {
        if (auto rgb = parseColor(text.substr(i + kOpen.size(), end - i - kOpen.size()))) {
          open(*rgb);
          i = end + 1;
          continue;
        }
      }
    }
    plain(text[i]);
    ++i;
  }
}

std::string ansi(const Rgb& c) {
  return fmt::format("\x1b[38;2;{};{};{}m", c.r, c.g, c.b);
}

}  // namespace

std::optional<LogStyle> parseLogStyle(std::string_view name) {
  if (name == "raw") return LogStyle::Raw;
  if (name == "plain") return LogStyle::Plain;
  if (name == "color") return LogStyle::Color;
  return std::nullopt;
}

LogStyle defaultLogStyle(std::FILE* stream) {
  // A null stream counts as no terminal.
  return stream && isatty(fileno(stream)) ? LogStyle::Color : LogStyle::Plain;
}

// Closing tags are removed even when nothing was opened.
std::string stripColorTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  scanTags(
      text, [&](char c) { out += c; }, [](const Rgb&) {}, [] {});
  return out;
}

std::string ansiColorTags(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  // The colours still open, innermost last. When blue closes inside red, red has to be sent again,
  // since the terminal remembers only the current colour.
  std::vector<Rgb> stack;
  scanTags(
      text, [&](char c) { out += c; },
      [&](const Rgb& c) {
        stack.push_back(c);
        out += ansi(c);
      },
      [&] {
        // A closing tag with nothing open prints nothing.
        if (stack.empty()) return;
        stack.pop_back();
        out += stack.empty() ? std::string("\x1b[39m") : ansi(stack.back());
      });
  // A colour left open is reset to the default foreground so that it does not run into later
  // output.
  if (!stack.empty()) out += "\x1b[39m";
  return out;
}

std::string formatLogLine(LogLevel level, std::string_view text, LogStyle style) {
  std::string body;
  switch (style) {
    case LogStyle::Raw:
      body = std::string(text);
      break;
    case LogStyle::Plain:
      body = stripColorTags(text);
      break;
    case LogStyle::Color:
      body = ansiColorTags(text);
      break;
  }
  std::string line;
  line.reserve(body.size() + 12);
  if (level != LogLevel::Info) {
    const bool warning = level == LogLevel::Warning;
    if (style == LogStyle::Color) line += warning ? "\x1b[1;33m" : "\x1b[1;31m";
    line += warning ? "warning:" : "error:";
    // The marker's bold and colour end before the text, which brings its own colours.
    if (style == LogStyle::Color) line += "\x1b[0m";
    line += ' ';
  }
  // Escaping comes after styling and before the final line break, the only real one in the result.
  for (char c : body) {
    if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else
      line += c;
  }
  line += '\n';
  return line;
}

std::string repeatSuffix(int count, LogStyle style) {
  if (count <= 1) return "";
  // The bytes are the multiplication sign in UTF-8; 2 switches dimming on and 22 switches it off.
  if (style == LogStyle::Color) return fmt::format(" \x1b[2m\xc3\x97{}\x1b[22m", count);
  return fmt::format(" \xc3\x97{}", count);
}

void LogPrinter::write(LogLevel level, std::string_view text) {
  std::string line = formatLogLine(level, text, style_);
  // The stamp is kept apart from the line, so entries that differ only in time still collapse,
  // under the time of the first.
  const std::string stamp =
      layout_.timestamps && clock_ ? fmt::format("[{:.3f}] ", clock_()) : std::string();
  if (!layout_.collapse) {
    line.insert(0, stamp);
    std::fwrite(line.data(), 1, line.size(), stream_);
    return;
  }
  line.pop_back();  // the line break
  // The count is tested as well because an empty line would equal an empty `held_`. For A, A, B
  // the second A raises the count to 2, then B prints A with its suffix and is held in turn.
  if (heldCount_ > 0 && line == held_) {
    ++heldCount_;
    return;
  }
  flush();
  held_ = std::move(line);
  heldStamp_ = stamp;
  heldCount_ = 1;
}

void LogPrinter::flush() {
  if (heldCount_ == 0) return;
  const std::string line = heldStamp_ + held_ + repeatSuffix(heldCount_, style_) + "\n";
  std::fwrite(line.data(), 1, line.size(), stream_);
  // Resetting the count makes a second flush, such as the destructor's, print nothing.
  heldCount_ = 0;
  held_.clear();
}

}  // namespace tl
