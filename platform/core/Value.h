#pragma once
// Value: the engine's type-neutral form of a field's value. The loader turns level data
// into Values, the dump turns Values into JSON, event lists carry their arguments as
// Values; each component field converts itself to and from one through ValueTraits.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace tl {

struct EnumDesc;
struct RecordDesc;
struct TypeDesc;

enum class Kind {
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Vector2Int,
  Color,
  Quaternion,
  Enum,
  LayerMask,
  ObjectRef,     // a scene object
  TransformRef,  // a scene object's transform
  ComponentRef,  // a component of a given type
  TemplateRef,   // a template object
  MaterialRef,   // a material asset
  Record,
  List,
  EventList,
};

// What kind of value a field holds; built once per C++ type and never freed.
struct KindDesc {
  Kind kind;
  const EnumDesc* enumDesc = nullptr;      // Enum
  const RecordDesc* record = nullptr;      // Record
  const KindDesc* element = nullptr;       // List
  int fixedSize = -1;                      // List backed by a fixed-size array
  std::vector<const KindDesc*> eventArgs;  // EventList: the arguments it is raised with
  // ComponentRef: the name of the component type and whether an object accepts it.
  std::string componentType;
  bool (*accepts)(const Object*) = nullptr;
  // Int: the range of the C++ integer type behind the value.
  std::int64_t intMin = INT64_MIN, intMax = INT64_MAX;
};

struct Value;

struct RefValue {
  Handle handle;  // null handle: no reference
  bool operator==(const RefValue&) const = default;
};

struct EventEntryValue {
  Handle target;  // the component whose operation is called
  std::string method;
  std::optional<std::vector<Value>> args;  // absent: the event's own arguments
  bool operator==(const EventEntryValue&) const;
};

struct Value {
  using List = std::vector<Value>;
  using Record = std::vector<std::pair<std::string, Value>>;
  using EventList = std::vector<EventEntryValue>;
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3,
               Vector2Int, Color, Quaternion, RefValue, List, Record, EventList>
      data;

  Value() = default;
  template <class T>
  requires(!std::is_same_v<std::decay_t<T>, Value>) Value(T&& v) : data(std::forward<T>(v)) {}

  template <class T>
  const T* as() const {
    return std::get_if<T>(&data);
  }
  bool isNone() const { return std::holds_alternative<std::monostate>(data); }
  bool operator==(const Value& o) const { return data == o.data; }
};

inline bool EventEntryValue::operator==(const EventEntryValue& o) const {
  return target == o.target && method == o.method && args == o.args;
}

}  // namespace tl
