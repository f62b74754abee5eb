#include "core/Log.h"

#include "platform/core/Log.h"

void Log::write(std::string_view color, const std::string& text) {
  tl::Debug::log(fmt::format("<color=#{0}>{1}</color>", color, text));
}

void Log::writeEvent(std::string_view type, std::string_view method) {
  // The piece between the method and the closing tag stays empty whatever needParams
  // says: no parameter text has ever been settled for it.
  const std::string params;
  tl::Debug::log(fmt::format("<color=#f00>> {0} > {1}{2}</color>", type, method, params));
}

void Log::writeEvent(std::string_view type, std::string_view method, const std::string& objText) {
  tl::Debug::log(fmt::format("<color=#f00>> {0} > {1} > {2}</color>", type, method, objText));
}

std::string_view Log::typeNameFrom(std::string_view signature) {
  constexpr std::string_view marker = "T = ";
  const std::size_t at = signature.find(marker);
  if (at == std::string_view::npos) return {};
  std::string_view name = signature.substr(at + marker.size());
  // The argument ends at the first ';' or the closing ']' outside any <...> nesting.
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(' || c == '[') ++depth;
    if (c == '>' || c == ')') --depth;
    if (c == ']' && depth-- == 0) return name.substr(0, i);
    if (c == ';' && depth == 0) return name.substr(0, i);
  }
  return name;
}

std::string Log::floatText(double value, bool single) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Shortest text that reads back as the same value of the value's own width.
  return single ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
}
