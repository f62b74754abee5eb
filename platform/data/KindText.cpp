/*
 * Puts data kinds and JSON values into short words for messages, and answers two small questions:
 * whether a kind is the animator parameter list and whether a number fits a float. Kind names are
 * built recursively, so a list or an event list is named through its parts. String text goes out
 * with invalid UTF-8 replaced, so that building a message about bad input does not itself throw.
 */
#include "platform/data/internal/KindText.h"

#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/TypeDesc.h"
#include "platform/ui/Animator.h"

namespace tl::data {

std::string kindName(const KindDesc& kind) {
  switch (kind.kind) {
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "int";
    case Kind::Float:
      return "float";
    case Kind::String:
      return "string";
    case Kind::Vector2:
      return "Vector2";
    case Kind::Vector3:
      return "Vector3";
    case Kind::Vector2Int:
      return "Vector2Int";
    case Kind::Color:
      return "Color";
    case Kind::Quaternion:
      return "rotation";
    case Kind::Enum:
      return kind.enumDesc ? kind.enumDesc->name : "enumeration";
    case Kind::LayerMask:
      return "LayerMask";
    case Kind::ObjectRef:
      return "GameObject ref";
    case Kind::TransformRef:
      return "Transform ref";
    case Kind::ComponentRef:
      return kind.componentType + " ref";
    case Kind::TemplateRef:
      return "template";
    case Kind::MaterialRef:
      return "material";
    case Kind::Record:
      return kind.record ? kind.record->name : "record";
    // A fixedSize below zero marks a list of free length: three ints read "int[3]", a free list
    // "list of int".
    case Kind::List: {
      const std::string element = kind.element ? kindName(*kind.element) : "?";
      if (kind.fixedSize >= 0) return element + "[" + std::to_string(kind.fixedSize) + "]";
      return "list of " + element;
    }
    case Kind::EventList: {
      std::string s = "event list (";
      for (std::size_t i = 0; i < kind.eventArgs.size(); ++i)
        s += (i ? ", " : "") + kindName(*kind.eventArgs[i]);
      return s + ")";
    }
  }
  return "?";
}

std::string fieldKindText(const FieldDesc& field) {
  const std::string kind = kindName(*field.kind);
  return field.limits.any() ? kind + ", " + field.limits.text() : kind;
}

std::string quote(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Record descriptors are compared by address, so a record with the same fields but its own
// descriptor does not match.
bool isAnimatorParameters(const KindDesc* kind) {
  return kind && kind->kind == Kind::List && kind->element && kind->element->kind == Kind::Record &&
         kind->element->record == &AnimatorParameter::staticRecord();
}

std::string describeJson(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array of " + std::to_string(j.size()) + (j.size() == 1 ? " element" : " elements");
    case nlohmann::json::value_t::string: {
      std::string s = j.get_ref<const std::string&>();
      // The cut counts bytes and can split a UTF-8 character; quote then replaces the broken tail.
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return quote(s);
    }
    default:
      return j.dump();
  }
}

std::string outOfRange(const std::string& range, const nlohmann::json& got) {
  return "out of range: expected " + range + ", got " +
         got.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Must hold before a double is narrowed: 1e39 is finite as a double but above FLT_MAX, about
// 3.4e38.
bool fitsFloat(double d) {
  return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

const std::string& floatRange() {
  static const std::string text = fmt::format("a number within the float range (±{})", FLT_MAX);
  return text;
}

}  // namespace tl::data
