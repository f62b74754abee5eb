#include "core/Log.h"

#include "platform/core/Log.h"

namespace {

// The position of the last occurrence of `token` outside any <...> or (...) nesting in
// `text[0, end)`, or npos.
std::size_t lastTopLevel(std::string_view text, std::string_view token) {
  std::size_t found = std::string_view::npos;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' || c == '(' || c == '[') ++depth;
    if (c == '>' || c == ')' || c == ']') --depth;
    if (depth == 0 && text.substr(i, token.size()) == token) found = i;
  }
  return found;
}

}  // namespace

void Log::write(std::string_view color, const std::string& text) {
  tl::Debug::log(fmt::format("<color=#{0}>{1}</color>", color, text));
}

void Log::Event(bool needParams, std::source_location where) {
  const Caller caller = callerOf(where.function_name());
  // The piece between the method and the closing tag stays empty whatever needParams
  // says: no parameter text has ever been settled for it.
  const std::string params;
  tl::Debug::log("<color=#f00>> " + caller.type + " > " + caller.method + params + "</color>");
}

void Log::writeEvent(const std::source_location& where, const std::string& objText) {
  const Caller caller = callerOf(where.function_name());
  tl::Debug::log(
      fmt::format("<color=#f00>> {0} > {1} > {2}</color>", caller.type, caller.method, objText));
}

Log::Caller Log::callerOf(std::string_view name) {
  // Drop GCC's " [with T = ...]" note on template members, then the parameter list.
  if (const std::size_t with = name.find(" [with "); with != std::string_view::npos)
    name = name.substr(0, with);
  std::size_t open = std::string_view::npos;
  {
    int depth = 0;
    for (std::size_t i = 0; i < name.size() && open == std::string_view::npos; ++i) {
      if (name[i] == '<') ++depth;
      if (name[i] == '>') --depth;
      // "operator()" names a call operator, not the start of the parameters.
      if (name[i] == '(' && depth == 0 && !name.substr(0, i).ends_with("operator")) open = i;
    }
  }
  std::string_view qualified = name.substr(0, open);
  // The return type, if any, ends at the last top-level space.
  if (const std::size_t space = lastTopLevel(qualified, " "); space != std::string_view::npos)
    qualified = qualified.substr(space + 1);
  while (!qualified.empty() && (qualified.front() == '*' || qualified.front() == '&'))
    qualified.remove_prefix(1);
  const std::size_t sep = lastTopLevel(qualified, "::");
  if (sep == std::string_view::npos) return {"", std::string(qualified)};
  return {std::string(qualified.substr(0, sep)), std::string(qualified.substr(sep + 2))};
}

std::string Log::floatText(double value, bool single) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Shortest text that reads back as the same value of the value's own width.
  return single ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
}
