/*
 * Turns parsed JSON into LevelObject trees, checking it against the type descriptions and
 * collecting errors with their places. objects and object clear the id table and call objectAt,
 * which settles whether an object is a template instance and passes its keys to objectKey; that
 * recurses into children and leads through components or sets to fields. There value converts JSON
 * by kind, and event calls go through eventEntry and arguments to find their operation. Bad parts
 * are reported and reading mostly goes on, so a result may be partial and the errors must be
 * looked at as well.
 */
#include "platform/data/internal/LevelReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/data/internal/KindText.h"
#include "platform/data/internal/Locate.h"
#include "platform/data/internal/ObjectKeys.h"
#include "platform/ui/Animator.h"

namespace tl::data {

using nlohmann::json;

namespace {

// Places read from the outside in as steps with a space between them, such as objects[2] "Door"
// components[0]. An empty side adds no stray space.
std::string join(const std::string& place, const std::string& segment) {
  if (place.empty()) return segment;
  if (segment.empty()) return place;
  return place + " " + segment;
}

// An object's label in places: its name, else its id.
std::string objectLabel(const json& j) {
  if (!j.is_object()) return "";
  // A name that is present but not a string is passed over, and the id is tried instead.
  for (const char* key : {"name", "id"}) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) return quote(it->get<std::string>());
  }
  return "";
}

// Whether an operation taking `op` can be called with an event argument of `event`.
bool accepts(const KindDesc& op, const KindDesc& event) {
  // Widening goes one way: an int event can call an operation taking a float, but a float event
  // cannot call one taking an int.
  if (op.kind == Kind::Float && event.kind == Kind::Int) return true;
  if (op.kind != event.kind) return false;
  // For these kinds the same Kind is not enough: two enumerations match only if they share one
  // descriptor, and lists must agree in fixed size as well as in their elements.
  switch (op.kind) {
    case Kind::Enum:
      return op.enumDesc == event.enumDesc;
    case Kind::Record:
      return op.record == event.record;
    case Kind::ComponentRef:
      return op.componentType == event.componentType;
    case Kind::List:
      return op.element && event.element && op.fixedSize == event.fixedSize &&
             accepts(*op.element, *event.element);
    default:
      return true;
  }
}

// An operation taking an int and a string reads "(int, string)", one without parameters "()".
std::string signature(const OperationDesc& op) {
  std::string s = "(";
  for (std::size_t i = 0; i < op.args.size(); ++i) s += (i ? ", " : "") + kindName(*op.args[i]);
  return s + ")";
}

// Run-time fields are left out, so a suggestion cannot name a field that the reader would then
// refuse.
std::vector<std::string> fieldNames(const std::vector<FieldDesc>& fields) {
  std::vector<std::string> names;
  for (const FieldDesc& f : fields)
    if (f.levelData) names.push_back(f.name);
  return names;
}

// Uses the same two conditions as components, so that only types accepted there are suggested.
std::vector<std::string> componentNames() {
  std::vector<std::string> names;
  for (const TypeDesc* t : TypeRegistry::instance().types())
    if (t->addable && t->create) names.push_back(t->name);
  return names;
}

template <class Index>
std::vector<std::string> keysOf(const Index& index) {
  std::vector<std::string> names;
  for (auto& [name, i] : index) names.push_back(name);
  return names;
}

// The keys a level object may write, for suggestions: those of plain objects and instances
// alike, since a misspelt key does not tell which one was meant.
const std::vector<std::string>& levelKeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const ObjectKeyInfo& k : kObjectKeys)
      if (k.plain || k.instance) out.emplace_back(k.name);
    return out;
  }();
  return names;
}

std::string enumNames(const EnumDesc& e) {
  std::string s;
  for (std::size_t i = 0; i < e.items.size(); ++i) s += (i ? ", " : "") + e.items[i].name;
  return s;
}

}  // namespace

// Counts the errors of this reader alone. A trial reader made by arguments may add to the same
// list, but it keeps its own count.
void LevelReader::error(const std::string& place, std::string message) {
  ++errorCount_;
  errors_.push_back({file_, place, std::move(message)});
}

// The error is pushed first because the hint and the pointer are then written into that newest
// entry through errors_.back(). If the place has the pointer /objects/0, an unknown key "colour"
// gets /objects/0/colour. An empty key leaves the pointer as error made it.
void LevelReader::unknown(const std::string& place, std::string message, const std::string& name,
                          const std::vector<std::string>& known, const std::string& key) {
  error(place, std::move(message));
  errors_.back().hint = didYouMean(name, known);
  // An unknown key is pointed at itself, inside the place that holds it.
  if (!key.empty()) errors_.back().pointer = pointerOfPlace(place) + "/" + escapePointer(key);
}

// ---- values -------------------------------------------------------------------------------

bool LevelReader::vector(const json& j, std::size_t n, bool integers, const std::string& place,
                         const char* what, float* out) {
  // The caller's out must have room for n floats. On failure it may already hold the elements
  // before the bad one, so it is to be used only after true.
  if (!j.is_array() || j.size() != n) {
    error(place, std::string("expected ") + what + ", got " + describeJson(j));
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const json& e = j[i];
    // With integers set, the form of the number counts as well as its value: 2 is accepted, while
    // 2.0 is a JSON float and is refused.
    if (integers ? !e.is_number_integer() : !e.is_number()) {
      error(place, std::string("expected ") + what + ", got " + describeJson(j));
      return false;
    }
    const double d = e.get<double>();
    // The range is tested on the double, before the cast below, because converting a double beyond
    // the float range is undefined behaviour. The message shows the one element at fault, not the
    // whole vector.
    if (integers ? !(d >= INT32_MIN && d <= INT32_MAX) : !fitsFloat(d)) {
      error(place, outOfRange(integers ? fmt::format("integers from {} to {}", INT32_MIN, INT32_MAX)
                                       : floatRange(),
                              e));
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

// Accepts an object with exactly one key that holds a non-empty string: with the key "ref",
// {"ref": "door"} sets out.name to door. Only the form is checked here; value looks up template
// and material names afterwards.
bool LevelReader::reference(const json& j, const char* key, const std::string& place,
                            LevelValue& out) {
  const std::string form = std::string("{\"") + key + "\": \"...\"}";
  if (!j.is_object()) {
    error(place, "expected " + form + ", got " + describeJson(j));
    return false;
  }
  auto it = j.find(key);
  if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    error(place,
          "expected " + form + ", got " + j.dump(-1, ' ', false, json::error_handler_t::replace));
    return false;
  }
  // A second key is an error even beside a valid one, so nothing written in a reference is
  // silently ignored.
  for (auto& [k, v] : j.items())
    if (k != key) {
      error(place, "unexpected key " + quote(k) + " in " + form);
      return false;
    }
  out.name = it->get<std::string>();
  return true;
}

// Converts one JSON value by its kind, calling itself for record fields and list elements. Kind
// and place are set before any check. The type starts as Plain, which scalars, vectors and the
// object form of animator parameters keep, while the other cases overwrite it. False means that at
// least one error was reported and that out may be half filled.
bool LevelReader::value(const json& j, const KindDesc& kind, const std::string& place,
                        LevelValue& out) {
  out.kind = &kind;
  out.place = place;
  out.type = LevelValue::Type::Plain;
  // Reports and yields false in one step. Where the message needs other words, the cases write
  // "error(...), false" instead, since error itself returns nothing.
  auto wrong = [&](const std::string& expected) {
    error(place, "expected " + expected + ", got " + describeJson(j));
    return false;
  };
  switch (kind.kind) {
    case Kind::Bool:
      if (!j.is_boolean()) return wrong("true or false");
      out.plain = j.get<bool>();
      return true;
    // The threshold is 2^63 and not 2^64 because negative literals leave the integer range there:
    // -9223372036854775809 arrives as a float of magnitude 2^63. A number such as 2.5 fails the
    // test and gets the plain "expected an integer" message.
    case Kind::Int: {
      // An integer literal past 64 bits reaches here as a float: say what is wrong with it.
      if (j.is_number_float() && std::fabs(j.get<double>()) >= 0x1p63 &&
          std::floor(j.get<double>()) == j.get<double>())
        return error(place,
                     outOfRange(fmt::format("an integer from {} to {}", kind.intMin, kind.intMax),
                                j)),
               false;
      if (!j.is_number_integer()) return wrong("an integer");
      // Parsed integers from 0 up are unsigned and are compared as such. Read as int64,
      // 18446744073709551615 would become -1 and could pass the range test. The cast of intMax
      // relies on it not being negative.
      const bool fits =
          j.is_number_unsigned()
              ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(kind.intMax)
              : j.get<std::int64_t>() >= kind.intMin && j.get<std::int64_t>() <= kind.intMax;
      if (!fits)
        return error(place,
                     outOfRange(fmt::format("an integer from {} to {}", kind.intMin, kind.intMax),
                                j)),
               false;
      out.plain = j.get<std::int64_t>();
      return true;
    }
    case Kind::Float: {
      if (!j.is_number()) return wrong("a number");
      const double d = j.get<double>();
      // The value is stored as a double; the check makes sure that it can be narrowed to a float.
      if (!fitsFloat(d)) return error(place, outOfRange(floatRange(), j)), false;
      out.plain = d;
      return true;
    }
    case Kind::String:
      if (!j.is_string()) return wrong("a string");
      out.plain = j.get<std::string>();
      return true;
    case Kind::Vector2: {
      float v[2];
      if (!vector(j, 2, false, place, "a vector [x, y]", v)) return false;
      out.plain = Vector2{v[0], v[1]};
      return true;
    }
    case Kind::Vector3: {
      float v[3];
      if (!vector(j, 3, false, place, "a vector [x, y, z]", v)) return false;
      out.plain = Vector3{v[0], v[1], v[2]};
      return true;
    }
    case Kind::Vector2Int: {
      float v[2];
      if (!vector(j, 2, true, place, "an integer vector [x, y]", v)) return false;
      out.plain = Vector2Int{static_cast<int>(v[0]), static_cast<int>(v[1])};
      return true;
    }
    case Kind::Color: {
      // The preset alpha of 1 remains when three components are given: [1, 0, 0] becomes (1, 0, 0,
      // 1). Arrays of any other length are held to four, so [1, 0] is refused.
      float v[4] = {0, 0, 0, 1};
      const std::size_t n = j.is_array() && j.size() == 3 ? 3 : 4;
      if (!vector(j, n, false, place, "a colour [r, g, b, a]", v)) return false;
      for (float c : v)
        if (c < 0 || c > 1)
          return error(place, "colour components go from 0 to 1, got " + j.dump()), false;
      out.plain = Color{v[0], v[1], v[2], v[3]};
      return true;
    }
    case Kind::Quaternion: {
      // What is stored is the rotation made from the angles, not the angles themselves. The four
      // numbers of a quaternion are refused, as exactly three are expected.
      float v[3];
      if (!vector(j, 3, false, place, "Euler angles [x, y, z] in degrees", v)) return false;
      out.plain = rot::euler(Vector3{v[0], v[1], v[2]});
      return true;
    }
    case Kind::Enum: {
      const EnumDesc* e = kind.enumDesc;
      if (!e) return wrong("an enumeration value");
      if (j.is_number_integer()) {
        // An unsigned number above INT64_MAX would turn negative when read as int64 and could then
        // match an item with a negative value, so it counts as not found.
        const auto* item = j.is_number_unsigned() && j.get<std::uint64_t>() > INT64_MAX
                               ? nullptr
                               : e->find(j.get<std::int64_t>());
        if (!item) return error(place, "no " + e->name + " has the number " + j.dump()), false;
        out.plain = item->value;
        return true;
      }
      if (j.is_string()) {
        const auto* item = e->find(std::string_view(j.get_ref<const std::string&>()));
        if (!item) {
          std::string m = "unknown " + e->name + " " + describeJson(j);
          // The names are spelled out for enumerations of up to 40 items; beyond that the message
          // leaves them out.
          if (e->items.size() <= 40) m += " (one of " + enumNames(*e) + ")";
          return error(place, m), false;
        }
        out.plain = item->value;
        return true;
      }
      return wrong("a number or a name of " + e->name);
    }
    case Kind::LayerMask: {
      if (j.is_number_integer()) {
        // The mask has 32 bits, so the highest value is 2^32 - 1. A mask of all layers is written
        // as 4294967295; -1 is refused.
        if (j.is_number_unsigned() ? j.get<std::uint64_t>() > 0xFFFFFFFFull
                                   : j.get<std::int64_t>() < 0)
          return error(place, "a layer mask goes from 0 to 4294967295, got " + j.dump()), false;
        out.plain = j.get<std::int64_t>();
        return true;
      }
      if (j.is_array()) {
        // Each layer sets one bit: [0, 3] gives 1 | 8 = 9. Repeated layers change nothing and an
        // empty array gives 0. The 1 is widened to 64 bits before the shift, so layer 31 gives
        // 2147483648 and not a negative number.
        std::int64_t mask = 0;
        for (const json& l : j) {
          if (!l.is_number_integer() || l.get<std::int64_t>() < 0 || l.get<std::int64_t>() > 31 ||
              (l.is_number_unsigned() && l.get<std::uint64_t>() > 31))
            return error(place, "expected layers 0 to 31, got " + describeJson(l)), false;
          mask |= std::int64_t{1} << l.get<std::int64_t>();
        }
        out.plain = mask;
        return true;
      }
      return wrong("a layer mask (an integer or a list of layers)");
    }
    case Kind::ObjectRef:
    case Kind::TransformRef:
    case Kind::ComponentRef:
      // Null is a valid way to write that nothing is referred to. It is told apart by the type
      // None, and name is not written.
      if (j.is_null()) return out.type = LevelValue::Type::None, true;
      out.type = LevelValue::Type::Ref;
      return reference(j, "ref", place, out);
    case Kind::TemplateRef:
      if (j.is_null()) return out.type = LevelValue::Type::None, true;
      out.type = LevelValue::Type::Template;
      if (!reference(j, "template", place, out)) return false;
      // Without a project there is nothing to look the name up in, so its form alone is checked.
      // The material case below works the same way.
      if (project_ && !project_->findTemplate(out.name))
        return unknown(place, "unknown template " + quote(out.name), out.name,
                       keysOf(project_->templateIndex)),
               false;
      return true;
    case Kind::MaterialRef:
      if (j.is_null()) return out.type = LevelValue::Type::None, true;
      out.type = LevelValue::Type::Material;
      if (!reference(j, "material", place, out)) return false;
      if (project_ && !project_->hasMaterial(out.name))
        return unknown(place, "unknown material " + quote(out.name), out.name,
                       keysOf(project_->materialIndex)),
               false;
      return true;
    case Kind::Record: {
      if (!kind.record) return wrong("a record");
      if (!j.is_object()) return wrong("an object with the fields of " + kind.record->name);
      out.type = LevelValue::Type::Record;
      // A bad field clears ok but does not end the loop, so the other fields of the record are
      // still checked in the same pass. Fields that the JSON does not mention are simply absent
      // from items.
      bool ok = true;
      for (auto& [key, v] : j.items()) {
        const FieldDesc* f = kind.record->field(key);
        // A field that exists but is not level data is reported as unknown here, while fields has
        // a separate message for it.
        if (!f || !f->levelData) {
          unknown(place, "unknown field " + quote(key) + " of " + kind.record->name, key,
                  fieldNames(kind.record->fields), key);
          ok = false;
          continue;
        }
        LevelValue fv;
        fv.fieldName = key;
        // The limits are tested only once the value has converted, so a value of the wrong kind
        // gives one complaint and not two.
        if (value(v, *f->kind, place + "." + key, fv) && withinLimits(*f, v, place + "." + key))
          out.items.push_back(std::move(fv));
        else
          ok = false;
      }
      return ok;
    }
    case Kind::List: {
      // This is the one list kind that may be written as an object; for other lists an object
      // reaches the array check and is refused. The result goes to out.plain and the type stays
      // Plain, whereas the array form gives type List with items, so users of the value meet both.
      if (j.is_object() && isAnimatorParameters(&kind)) {
        // The parameters' object form: {"animation": 0, "hit": false, "die": "trigger"}.
        Value::Record record;
        for (auto& [name, v] : j.items()) {
          // Null, arrays and objects match no branch and go on as a default Value. Unsigned
          // numbers are capped before the cast to a signed type, so 5000000000 is passed on as
          // 2147483647.
          Value pv;
          if (v.is_boolean())
            pv = v.get<bool>();
          else if (v.is_number_integer() && !v.is_number_unsigned())
            pv = v.get<std::int64_t>();
          else if (v.is_number_unsigned())
            pv = static_cast<std::int64_t>(
                std::min<std::uint64_t>(v.get<std::uint64_t>(), INT32_MAX));
          else if (v.is_number())
            pv = v.get<double>();
          else if (v.is_string())
            pv = v.get<std::string>();
          record.emplace_back(name, std::move(pv));
        }
        std::string err = animatorParametersFromObject(record, out.plain);
        if (!err.empty()) return error(place, err), false;
        return true;
      }
      if (!j.is_array() || !kind.element)
        return wrong(kind.fixedSize >= 0
                         ? "an array of " + std::to_string(kind.fixedSize) + " elements"
                         : std::string("an array"));
      // A negative fixedSize allows any length, including none. The length is tested before the
      // elements, so an array of the wrong size gives a single error and its elements are not
      // read.
      if (kind.fixedSize >= 0 && j.size() != static_cast<std::size_t>(kind.fixedSize))
        return error(place, "expected " + std::to_string(kind.fixedSize) + " elements, got " +
                                std::to_string(j.size())),
               false;
      out.type = LevelValue::Type::List;
      bool ok = true;
      // A bad element is left out, so after a failure positions in items may not match those in
      // the JSON. The place of each element still carries its JSON index.
      for (std::size_t i = 0; i < j.size(); ++i) {
        LevelValue e;
        if (value(j[i], *kind.element, place + "[" + std::to_string(i) + "]", e))
          out.items.push_back(std::move(e));
        else
          ok = false;
      }
      return ok;
    }
    case Kind::EventList: {
      if (!j.is_array()) return wrong("an event list (an array of calls)");
      out.type = LevelValue::Type::Events;
      bool ok = true;
      for (std::size_t i = 0; i < j.size(); ++i) {
        LevelEvent e;
        if (eventEntry(j[i], kind.eventArgs, place + "[" + std::to_string(i) + "]", e))
          out.events.push_back(std::move(e));
        else
          ok = false;
      }
      return ok;
    }
  }
  return wrong("a value");
}

// Reads one call in three stages: the outer keys, the target, then the operation. The target has
// to come before the method is looked up, because operations belong to the component type that it
// names.
bool LevelReader::eventEntry(const json& j, const std::vector<const KindDesc*>& eventArgs,
                             const std::string& place, LevelEvent& out) {
  out.place = place;
  if (!j.is_object()) {
    error(place,
          "expected {\"target\": {\"ref\": ..., \"component\": ...}, \"method\": ...}, got " +
              describeJson(j));
    return false;
  }
  bool ok = true;
  // The loop only collects these, as keys need not arrive in a useful order: the arguments cannot
  // be converted before the target's type and the method are known.
  const json* target = nullptr;
  const json* args = nullptr;
  std::string method;
  for (auto& [key, v] : j.items()) {
    if (key == "target") {
      target = &v;
    } else if (key == "method") {
      if (v.is_string() && !v.get_ref<const std::string&>().empty())
        method = v.get<std::string>();
      else
        error(place, "\"method\" must name an operation, got " + describeJson(v)), ok = false;
    } else if (key == "args") {
      if (v.is_array())
        args = &v;
      else
        error(place, "\"args\" must be an array, got " + describeJson(v)), ok = false;
    } else {
      error(place, "unknown key " + quote(key) + " in a call");
      ok = false;
    }
  }
  if (!target) return error(place, "missing \"target\""), false;
  // Presence is asked of the JSON and not of the string, because method is also empty when the key
  // was there with a bad value, which the loop has already reported.
  if (!j.contains("method")) return error(place, "missing \"method\""), false;
  if (!ok) return false;

  if (!target->is_object())
    return error(place, "\"target\" must be {\"ref\": \"id\", \"component\": \"Type\"}"), false;
  for (auto& [key, v] : target->items()) {
    if (key == "ref" && v.is_string() && !v.get_ref<const std::string&>().empty()) {
      out.targetId = v.get<std::string>();
    } else if (key == "component" && v.is_string()) {
      out.component = TypeRegistry::instance().find(v.get_ref<const std::string&>());
      if (!out.component)
        return unknown(place, "unknown component type " + quote(v.get<std::string>()),
                       v.get<std::string>(), componentNames()),
               false;
    } else if (key == "ref" || key == "component") {
      return error(place, "target \"" + key + "\" must be a string, got " + describeJson(v)), false;
    } else {
      return error(place, "unknown key " + quote(key) + " in \"target\""), false;
    }
  }
  if (out.targetId.empty()) return error(place, "target needs \"ref\": the id of an object"), false;
  if (!out.component)
    return error(place, "target needs \"component\": the type of the component called"), false;

  const TypeDesc& type = *out.component;
  const auto ops = type.operationsNamed(method);
  if (ops.empty()) {
    std::string m = type.name + " has no operation " + quote(method);
    if (!type.operations.empty()) {
      m += " (it has";
      std::vector<std::string> names;
      // Overloads share a name, so each name is listed once.
      for (auto& op : type.operations)
        if (std::find(names.begin(), names.end(), op.name) == names.end()) names.push_back(op.name);
      for (std::size_t i = 0; i < names.size(); ++i) m += (i ? ", " : " ") + names[i];
      m += ")";
    }
    return error(place, m), false;
  }
  std::string signatures;
  for (std::size_t i = 0; i < ops.size(); ++i) signatures += (i ? " or " : "") + signature(*ops[i]);

  // Without "args" the call receives the event's own arguments. The first operation with the same
  // number of parameters, each accepting its argument, is taken: an event giving (int) fits one
  // taking (float). Only if none fits does the second loop choose an operation without parameters,
  // so a matching overload wins even when the empty one comes earlier.
  if (!args) {
    for (const OperationDesc* op : ops) {
      if (op->args.size() != eventArgs.size()) continue;
      bool fits = true;
      for (std::size_t i = 0; i < eventArgs.size() && fits; ++i)
        fits = accepts(*op->args[i], *eventArgs[i]);
      if (fits) return out.operation = op, true;
    }
    for (const OperationDesc* op : ops)
      if (op->args.empty()) return out.operation = op, true;
    std::string given = "(";
    for (std::size_t i = 0; i < eventArgs.size(); ++i)
      given += (i ? ", " : "") + kindName(*eventArgs[i]);
    given += ")";
    return error(place, type.name + "." + method + " takes " + signatures +
                            ", not the event's arguments " + given + "; give \"args\""),
           false;
  }

  // With "args": the first overload whose arguments convert. When only one overload has
  // that many arguments, its own complaint is the clearest message.
  std::vector<const OperationDesc*> sameCount;
  // An empty "args" array selects an operation without parameters even if the event has arguments
  // to give.
  for (const OperationDesc* op : ops)
    if (op->args.size() == args->size()) sameCount.push_back(op);
  if (sameCount.empty())
    return error(place, type.name + "." + method + " takes " + signatures + ", got " +
                            std::to_string(args->size()) +
                            (args->size() == 1 ? " argument" : " arguments")),
           false;
  std::vector<LevelValue> converted;
  // The converted values are moved to out only once an operation is found, so a failed call leaves
  // out.args untouched.
  out.operation = arguments(*args, type, method, sameCount, place, converted);
  if (!out.operation) return false;
  out.args = std::move(converted);
  return true;
}

// Tries the candidates in order, each with a reader of its own, and returns the first that takes
// all the arguments, or null after reporting an error. Each candidate must have exactly
// args.size() parameters, because op->args is indexed without a check; eventEntry filters for this
// and does not pass an empty list.
const OperationDesc* LevelReader::arguments(const json& args, const TypeDesc& type,
                                            const std::string& method,
                                            const std::vector<const OperationDesc*>& sameCount,
                                            const std::string& place,
                                            std::vector<LevelValue>& out) {
  for (const OperationDesc* op : sameCount) {
    std::vector<Diagnostic> trialErrors;
    // A single candidate writes its errors straight to errors_. With several, the errors of each
    // trial are thrown away, since failing one overload is no mistake in the file while another
    // may fit.
    std::vector<Diagnostic>& sink = sameCount.size() == 1 ? errors_ : trialErrors;
    LevelReader trial = project_ ? LevelReader(*project_, file_, sink) : LevelReader(file_, sink);
    std::vector<LevelValue> converted(args.size());
    bool fits = true;
    // The old value of fits stands to the right of &&, so the remaining arguments are still
    // converted after one has failed and their errors are reported too.
    for (std::size_t i = 0; i < args.size(); ++i)
      fits = trial.value(args[i], *op->args[i], join(place, "args[" + std::to_string(i) + "]"),
                         converted[i]) &&
             fits;
    // The trial kept its own count although its errors went into errors_, so the count is added
    // here to keep the two in step.
    if (sameCount.size() == 1) errorCount_ += trial.errorCount();
    // Order decides between overloads that both fit: 1 converts to float as well as to int, so the
    // earlier one is taken, while 1.5 passes over one taking an int.
    if (fits) {
      out = std::move(converted);
      return op;
    }
  }
  if (sameCount.size() > 1) {
    const auto ops = type.operationsNamed(method);
    std::string signatures;
    for (std::size_t i = 0; i < ops.size(); ++i)
      signatures += (i ? " or " : "") + signature(*ops[i]);
    error(place,
          "the arguments fit no overload of " + type.name + "." + method + ": " + signatures);
  }
  return nullptr;
}

// Works on the raw JSON after value has accepted it, because limits belong to the field and not to
// its kind. The minimum count concerns arrays, so with minCount 1 an empty array fails; numbers
// are put to admits.
bool LevelReader::withinLimits(const FieldDesc& field, const json& j, const std::string& place) {
  const FieldLimits& limits = field.limits;
  if (!limits.any()) return true;
  if (limits.minCount > 0 && j.is_array() && j.size() < limits.minCount)
    return error(place, "expected " + limits.text() + ", got " + std::to_string(j.size())), false;
  if (j.is_number() && !limits.admits(j.get<double>()))
    return error(place, outOfRange((field.kind->kind == Kind::Int ? "an integer " : "a number ") +
                                       limits.text(),
                                   j)),
           false;
  return true;
}

// ---- objects ------------------------------------------------------------------------------

void LevelReader::checkId(const std::string& id, const std::string& place) {
  // emplace keeps the first entry, so if an id occurs three times, the second and the third both
  // name the place of the first.
  auto [it, added] = ids_.emplace(id, place);
  if (!added) error(place, "id " + quote(id) + " is used twice (first at " + it->second + ")");
}

// Starts a new id scope: ids must be unique among the objects of this array and everything below
// them, but may occur again in another call.
std::vector<LevelObject> LevelReader::objects(const json& j, const std::string& place) {
  ids_.clear();
  std::vector<LevelObject> out;
  if (!j.is_array()) {
    error(place, "\"objects\" must be an array, got " + describeJson(j));
    return out;
  }
  out.reserve(j.size());
  // An unreadable object is left out, so positions in the result can fall behind those in the
  // JSON, while the places keep the JSON index.
  for (std::size_t i = 0; i < j.size(); ++i)
    if (auto o = objectAt(j[i], join(place, "objects[" + std::to_string(i) + "]"), true))
      out.push_back(std::move(*o));
  return out;
}

// Reads one root object in an id scope of its own. Its place stays as given, without the name or
// id added.
std::optional<LevelObject> LevelReader::object(const json& j, const std::string& place) {
  ids_.clear();
  return objectAt(j, place, false);
}

// Handles one key that objectAt has already found to be allowed for this sort of object. A value
// of the wrong form is reported and the member is left as it was, so the other keys can still be
// read.
void LevelReader::objectKey(const ObjectKeyInfo& k, const json& v, const std::string& place,
                            LevelObject& o) {
  const std::string key(k.name);
  // On failure the optional stays empty, which keeps "not given" apart from a vector of zeros.
  auto readVector = [&](std::optional<Vector3>& out) {
    float f[3];
    if (vector(v, 3, false, join(place, key), "a vector [x, y, z]", f))
      out = Vector3{f[0], f[1], f[2]};
  };
  switch (k.key) {
    // A repeated id is reported by checkId but is still stored in the object.
    case ObjectKey::Id:
      if (!v.is_string() || v.get_ref<const std::string&>().empty())
        error(place, quote(key) + " must be a non-empty string, got " + describeJson(v));
      else if (v.get_ref<const std::string&>().find('/') != std::string::npos)
        error(place,
              quote(key) + " cannot contain '/' (it separates the ids of template instances)");
      else
        checkId(v.get<std::string>(), place), o.id = v.get<std::string>();
      return;
    case ObjectKey::Name:
      if (v.is_string())
        o.name = v.get<std::string>();
      else
        error(place, quote(key) + " must be a string, got " + describeJson(v));
      return;
    case ObjectKey::Layer:
      // Both branches test for 0 to 31, according to how the integer is stored. A JSON float such
      // as 3.0 satisfies neither and is refused.
      if (v.is_number_integer() && !v.is_number_unsigned()
              ? (v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 31)
              : (v.is_number_unsigned() && v.get<std::uint64_t>() <= 31))
        o.layer = v.get<int>();
      else
        error(place, quote(key) + " must be an integer from 0 to 31, got " + describeJson(v));
      return;
    case ObjectKey::Active:
      if (v.is_boolean())
        o.active = v.get<bool>();
      else
        error(place, quote(key) + " must be true or false, got " + describeJson(v));
      return;
    case ObjectKey::Position:
      return readVector(o.position);
    case ObjectKey::Rotation:
      return readVector(o.rotation);
    case ObjectKey::Scale:
      return readVector(o.scale);
    case ObjectKey::Components:
      return components(v, place, o);
    case ObjectKey::Children:
      if (!v.is_array()) {
        error(place, quote(key) + " must be an array, got " + describeJson(v));
        return;
      }
      // Children go through objectAt and not object, which would clear ids_ and let a child reuse
      // the id of its parent.
      o.children.reserve(v.size());
      for (std::size_t i = 0; i < v.size(); ++i)
        if (auto c = objectAt(v[i], join(place, key + "[" + std::to_string(i) + "]"), true))
          o.children.push_back(std::move(*c));
      return;
    case ObjectKey::Template:
      return;  // read first: it decides which keys the object may have
    case ObjectKey::Set:
      return sets(v, place, o);
    case ObjectKey::Iid:
    case ObjectKey::Path:
    case ObjectKey::Kept:
      return;  // the dump's own keys; no level object writes them
  }
}

std::optional<LevelObject> LevelReader::objectAt(const json& j, const std::string& place,
                                                 bool label) {
  // Items of an array get their name or id added to the place, as in objects[2] "Door". This may
  // run before the type check because objectLabel gives an empty string for anything but an
  // object.
  const std::string here = label ? join(place, objectLabel(j)) : place;
  if (!j.is_object()) {
    error(here, "expected an object, got " + describeJson(j));
    return std::nullopt;
  }
  LevelObject o;
  o.place = here;
  const std::string templateKey(objectKeyName(ObjectKey::Template));
  // Looked up ahead of the loop, which takes the keys in the JSON object's own order and could
  // meet others before this one.
  auto tpl = j.find(templateKey);
  const bool instance = tpl != j.end();
  bool known = true;
  if (instance) {
    if (!tpl->is_string()) {
      error(here, quote(templateKey) + " must name a template, got " + describeJson(*tpl));
      return std::nullopt;
    }
    o.templateName = tpl->get<std::string>();
    // Without a project any template name counts as known.
    known = !project_ || project_->findTemplate(o.templateName) != nullptr;
    if (!known)
      unknown(here, "unknown template " + quote(o.templateName), o.templateName,
              keysOf(project_->templateIndex), templateKey);
  }
  // The keys are read even when the template is unknown, so that their own errors are reported in
  // the same pass; the object is dropped only after the loop.
  for (auto& [key, v] : j.items()) {
    const ObjectKeyInfo* k = findLevelKey(key);
    if (!k)
      unknown(here, "unknown key " + quote(key), key, levelKeyNames(), key);
    else if (instance ? k->instance : k->plain)
      objectKey(*k, v, here, o);
    else if (instance)
      error(here, "a template instance cannot have " + quote(key) +
                      "; use \"set\" or change the template");
    else
      error(here, quote(key) + " belongs to template instances (objects with " +
                      quote(templateKey) + ")");
  }
  if (!known) return std::nullopt;
  return o;
}

void LevelReader::components(const json& j, const std::string& place, LevelObject& o) {
  if (!j.is_array()) {
    error(place, "\"components\" must be an array, got " + describeJson(j));
    return;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    const json& c = j[i];
    // The place starts with the index alone and gains the type name below, once that is known to
    // be valid.
    std::string here = join(place, "components[" + std::to_string(i) + "]");
    if (!c.is_object()) {
      error(here, "expected {\"component\": \"Type\", ...}, got " + describeJson(c));
      continue;
    }
    auto name = c.find("component");
    if (name == c.end() || !name->is_string()) {
      error(here, "missing \"component\": the component's type name");
      continue;
    }
    const std::string& typeName = name->get_ref<const std::string&>();
    const TypeDesc* type = TypeRegistry::instance().find(typeName);
    // A registered type that cannot be created counts as unknown. One that can be created but not
    // added passes on to its own message below.
    if (!type || !type->create) {
      unknown(here, "unknown component type " + quote(typeName), typeName, componentNames(),
              "component");
      continue;
    }
    here = join(here, typeName);
    if (!type->addable) {
      error(here, typeName + " cannot be added in level data" +
                      (typeName == "Transform"
                           ? " (every object has one: use position, rotation and scale)"
                           : ""));
      continue;
    }
    LevelComponent cs;
    cs.type = type;
    cs.place = here;
    // The component is kept even if some of its fields fail; those are then missing from
    // cs.fields.
    fields(c, *type, here, cs.fields, cs.enabled, true);
    o.components.push_back(std::move(cs));
  }
}

void LevelReader::sets(const json& j, const std::string& place, LevelObject& o) {
  if (!j.is_object()) {
    error(place, "\"set\" must be an object, got " + describeJson(j));
    return;
  }
  for (auto& [key, v] : j.items()) {
    const std::string here = join(place, "set[" + quote(key) + "]");
    LevelSet s;
    s.place = here;
    // The last slash splits the key, so an inner id may itself contain slashes: "a/b/Light" gives
    // innerId "a/b" and type "Light". Without a slash innerId stays empty; "/Light" would end up
    // looking the same and is therefore refused.
    const auto slash = key.rfind('/');
    const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
    if (slash != std::string::npos) s.innerId = key.substr(0, slash);
    if (slash != std::string::npos && s.innerId.empty()) {
      error(here, "expected \"Type\" or \"innerId/Type\"");
      continue;
    }
    s.type = TypeRegistry::instance().find(typeName);
    if (!s.type || !s.type->addable) {
      unknown(here, "unknown component type " + quote(typeName), typeName, componentNames());
      continue;
    }
    if (!v.is_object()) {
      error(here, "expected an object of field values, got " + describeJson(v));
      continue;
    }
    // The type comes from the key of the set, so a "component" key inside gets no special
    // treatment and is looked up like any other field.
    fields(v, *s.type, here, s.fields, s.enabled, false);
    o.sets.push_back(std::move(s));
  }
}

void LevelReader::fields(const json& j, const TypeDesc& type, const std::string& place,
                         std::vector<FieldSet>& out, std::optional<bool>& enabled,
                         bool skipComponentKey) {
  for (auto& [key, v] : j.items()) {
    if (key == "component" && skipComponentKey) continue;
    // Taken before the field lookup, so it needs no field in the type. If the key is absent,
    // enabled stays unset, which differs from false.
    if (key == "enabled") {
      if (v.is_boolean())
        enabled = v.get<bool>();
      else
        error(place, "\"enabled\" must be true or false, got " + describeJson(v));
      continue;
    }
    const FieldDesc* f = type.field(key);
    if (!f) {
      unknown(place, "unknown field " + quote(key), key, fieldNames(type.fields), key);
      continue;
    }
    // Told apart from an unknown field, since the name is right and a spelling hint would not
    // help.
    if (!f->levelData) {
      error(place, "field " + quote(key) + " is run-time state, not level data");
      continue;
    }
    FieldSet fs;
    fs.field = f;
    if (value(v, *f->kind, place + "." + key, fs.value) && withinLimits(*f, v, place + "." + key))
      out.push_back(std::move(fs));
  }
  // Fields are set in the order the type declares them, whatever order the file uses.
  auto index = [&](const FieldSet& s) { return s.field - type.fields.data(); };
  // The index is the distance of the descriptor from the start of type.fields, so type.field must
  // return pointers into that vector. If a type declares min and then max, they have indexes 0 and
  // 1, and min comes first even when max was read before it.
  std::stable_sort(out.begin(), out.end(),
                   [&](const FieldSet& a, const FieldSet& b) { return index(a) < index(b); });
}

}  // namespace tl::data
