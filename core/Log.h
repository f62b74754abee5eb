#pragma once
// Log: the game's debug lines, wrapped in the colour tags the engine's log viewer renders.
//   Log::_(value, "f00")    -> "<color=#f00>value</color>"
//   Log::Event(this, obj)         -> "<color=#f00>> Type > Method > obj</color>"
//   Log::Event(this, needParams)  -> "<color=#f00>> Type > Method</color>"
// Event names the method that called it and the type that declares that method: the caller
// passes `this` (whose static type inside a method is the declaring type) and the compiler
// fills in the calling function's name. The two compilers the project builds with agree on
// both texts, which std::source_location cannot promise (clang 14 has none with libstdc++ 12).
#include <cmath>
#include <concepts>
#include <cstddef>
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

  template <class Self, class V>
  static void Event(const Self* self, const V& obj, const char* method = __builtin_FUNCTION()) {
    writeEvent(typeName<Self>(), method, text(obj));
  }
  template <class Self>
  static void Event(const Self* self, bool needParams, const char* method = __builtin_FUNCTION()) {
    writeEvent(typeName<Self>(), method);
  }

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

  // The full name of T, as the compiler spells it in a template's signature.
  template <class T>
  static std::string_view typeName() {
    return typeNameFrom(__PRETTY_FUNCTION__);
  }
  // The template argument in a signature such as "... [with T = BarrelTrap; ...]" (g++) or
  // "... [T = BarrelTrap]" (clang).
  static std::string_view typeNameFrom(std::string_view signature);

 private:
  static void write(std::string_view color, const std::string& text);
  static void writeEvent(std::string_view type, std::string_view method);
  static void writeEvent(std::string_view type, std::string_view method,
                         const std::string& objText);
  static std::string floatText(double value, bool single);
};
