#pragma once
// Log: the game's debug lines, wrapped in the colour tags the engine's log viewer renders.
//   Log::_(value, "f00")    -> "<color=#f00>value</color>"
//   Log::Event(obj)         -> "<color=#f00>> Type > Method > obj</color>"
//   Log::Event(needParams)  -> "<color=#f00>> Type > Method</color>"
// Event names the method that called it through the caller's source location.
#include <cmath>
#include <concepts>
#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "platform/core/Object.h"

class Log {
 public:
  // `context` is the engine object the line is about; the engine's log keeps no context,
  // so it is accepted for the callers' sake and not printed.
  template <class V>
  static void _(const V& value, std::string_view color, const tl::Object* context = nullptr) {
    write(color, text(value));
  }

  template <class V>
  static void Event(const V& obj, std::source_location where = std::source_location::current()) {
    writeEvent(where, text(obj));
  }
  static void Event(bool needParams, std::source_location where = std::source_location::current());

  // A value in its ordinary text form: strings as they are, integers without decimals,
  // floats in their shortest exact form, bools as "True"/"False", nothing as "".
  template <class V>
  static std::string text(const V& value) {
    using D = std::decay_t<V>;
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
      return {};
    } else if constexpr (std::is_same_v<D, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_array_v<V>) {
      return std::string(value);  // a string literal
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      return value ? std::string(value) : std::string();
    } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_floating_point_v<D>) {
      return floatText(static_cast<double>(value), std::is_same_v<D, float>);
    } else if constexpr (std::is_arithmetic_v<D>) {
      return fmt::format("{}", value);
    } else {
      static_assert(fmt::is_formattable<D>::value, "Log: no text form for this type");
      return fmt::format("{}", value);
    }
  }

  // What GCC's function_name() says of a method ("void BarrelTrap::Activate()"), split
  // into its declaring type ("BarrelTrap") and its name ("Activate").
  struct Caller {
    std::string type;
    std::string method;
  };
  static Caller callerOf(std::string_view functionName);

 private:
  static void write(std::string_view color, const std::string& text);
  static void writeEvent(const std::source_location& where, const std::string& objText);
  static std::string floatText(double value, bool single);
};
