#include "platform/data/Project.h"

#include <fmt/format.h>

namespace tl {

namespace {
// Names and paths written in level files may hold line breaks and other control
// characters; escaped, every problem stays on its one line.
void appendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (u < 0x20 || u == 0x7f)
      out += fmt::format("\\u{:04x}", u);
    else
      out += c;
  }
}
}  // namespace

std::string Diagnostic::text() const {
  std::string s = severity == Severity::Warning ? "warning: " : "error: ";
  if (!file.empty()) appendEscaped(s, file), s += ": ";
  if (!place.empty()) appendEscaped(s, place), s += ": ";
  appendEscaped(s, message);
  if (!hint.empty()) s += "; ", appendEscaped(s, hint);
  return s;
}

}  // namespace tl
