/*
 * Renders a Diagnostic in two forms: text() gives one line for people, json() an object for tools.
 * The text form escapes control characters itself and leaves out empty parts; the JSON form keeps
 * every key and leaves escaping to the JSON library. Where no code was set, json() derives one
 * from the wording of the message, so rewording a message can change its code.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/data/Project.h"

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

// Tools sort problems by kind; the messages say the same in words.
std::string codeOf(const std::string& message) {
  static const std::pair<const char*, const char*> kPrefixes[] = {
      {"malformed JSON", "malformed-json"},
      {"unknown field", "unknown-field"},
      {"unknown key", "unknown-key"},
      {"unknown setting", "unknown-key"},
      {"unknown component type", "unknown-component"},
      {"unknown template", "unknown-template"},
      {"unknown material", "unknown-material"},
      {"no object with id", "unknown-id"},
      {"no such", "missing-file"},
      {"missing", "missing-key"},
      {"out of range", "out-of-range"},
      {"expected", "wrong-value"},
  };
  // rfind from position 0 matches only at the start. `missing "at"` gives missing-key; `"at" must
  // be a number` matches nothing here or below and ends as invalid.
  for (auto& [prefix, code] : kPrefixes)
    if (message.rfind(prefix, 0) == 0) return code;
  if (message.find(" out of range") != std::string::npos) return "out-of-range";
  if (message.find(" has no ") != std::string::npos) return "missing-component";
  return "invalid";
}
}  // namespace

std::string Diagnostic::text() const {
  std::string s = severity == Severity::Warning ? "warning: " : "error: ";
  if (!file.empty()) appendEscaped(s, file), s += ": ";
  if (!place.empty()) appendEscaped(s, place), s += ": ";
  appendEscaped(s, message);
  if (!hint.empty()) s += "; ", appendEscaped(s, hint);
  // A malformed file's place is its line and column already.
  if (!pointer.empty() || (line > 0 && place.rfind("line ", 0) != 0)) {
    s += " (at ";
    if (!pointer.empty()) appendEscaped(s, pointer);
    if (line > 0)
      s += fmt::format("{}line {}, column {}", pointer.empty() ? "" : ", ", line, column);
    s += ")";
  }
  return s;
}

nlohmann::json Diagnostic::json() const {
  nlohmann::json j;
  j["severity"] = severity == Severity::Warning ? "warning" : "error";
  j["code"] = code.empty() ? codeOf(message) : code;
  j["file"] = file;
  j["place"] = place;
  j["pointer"] = pointer;
  j["line"] = line > 0 ? nlohmann::json(line) : nlohmann::json();
  j["column"] = column > 0 ? nlohmann::json(column) : nlohmann::json();
  j["message"] = message;
  j["hint"] = hint.empty() ? nlohmann::json() : nlohmann::json(hint);
  return j;
}

}  // namespace tl
