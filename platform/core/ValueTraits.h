/*
 * Converts C++ field types to and from Value, choosing a specialisation at compile time. Each one
 * offers kind(), a description built once and shared by address, get(), which copies the field
 * out, and set(), which checks the Value's alternative and returns an error text, empty on
 * success. Lists and records call the traits of their elements or fields, so nested types work by
 * recursion and errors gain an index or field name on the way out. Types that can hold remappable
 * references also offer visitHandles(), which containers call only where it exists.
 */
#pragma once
// ValueTraits<T>: how a C++ field type describes, reads and writes itself as a Value.
// Supported: bool, integers, float/double, std::string, the maths types, enumerations
// declared with TL_ENUM, LayerMask, Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>,
// Template, records declared with TL_RECORD, std::vector and std::array of those, and
// the event lists of EventList.h.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeDesc.h"
#include "platform/core/Value.h"

namespace tl {

// A 32-bit set of layers (bit n = layer n).
struct LayerMask {
  std::uint32_t value = 0;
  // Adding a bit that is already set changes nothing, so equality means the layer is in the mask.
  // The & 31 keeps the shift defined for any int; layer 32 therefore tests bit 0.
  bool contains(int layer) const { return (value | (1u << (layer & 31))) == value; }
  bool operator==(const LayerMask&) const = default;
};

// A template object named in level data, to be instantiated at run time.
struct Template {
  Ref<GameObject> object;
  explicit operator bool() const { return static_cast<bool>(object); }
  GameObject* get() const { return object.get(); }
  bool operator==(const Template&) const = default;
};

// Left undefined, so a field of an unsupported type fails to compile. `Enable` lets the partial
// specialisations below select whole families of types, such as integers or enumerations.
template <class T, class Enable = void>
struct ValueTraits;

namespace detail {
// `T` is used only to give each C++ type its own static: without it, the first Kind passed in
// would be returned for all later calls.
template <class T>
const KindDesc* simpleKind(Kind k) {
  static const KindDesc desc{k};
  return &desc;
}
inline std::string wrongKind(const char* expected) {
  return std::string("expected ") + expected;
}
}  // namespace detail

template <>
struct ValueTraits<bool> {
  static const KindDesc* kind() { return detail::simpleKind<bool>(Kind::Bool); }
  static Value get(const bool& v) { return v; }
  static std::string set(bool& v, const Value& in) {
    // The comma expression assigns first, then returns the empty string that means success. The
    // setters below use the same form.
    if (auto* b = in.as<bool>()) return v = *b, "";
    return detail::wrongKind("a bool");
  }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const KindDesc* kind() {
    // Built from the field's own type, so a std::uint8_t gives 0 to 255 and a std::int16_t gives
    // -32768 to 32767.
    static const KindDesc desc = [] {
      KindDesc d{Kind::Int};
      d.intMin = static_cast<std::int64_t>(std::numeric_limits<T>::min());
      // Values are held as 64-bit signed integers: an unsigned 64-bit field stops there.
      d.intMax = static_cast<std::int64_t>(
          std::min<std::uint64_t>(std::numeric_limits<T>::max(), INT64_MAX));
      return d;
    }();
    return &desc;
  }
  static Value get(const T& v) { return static_cast<std::int64_t>(v); }
  static std::string set(T& v, const Value& in) {
    if (auto* i = in.as<std::int64_t>()) return v = static_cast<T>(*i), "";
    return detail::wrongKind("an integer");
  }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const KindDesc* kind() { return detail::simpleKind<T>(Kind::Float); }
  static Value get(const T& v) { return static_cast<double>(v); }
  static std::string set(T& v, const Value& in) {
    if (auto* d = in.as<double>()) return v = static_cast<T>(*d), "";
    // A whole number may arrive as an integer, so a float field takes 2 as well as 2.0.
    if (auto* i = in.as<std::int64_t>()) return v = static_cast<T>(*i), "";
    return detail::wrongKind("a number");
  }
};

template <>
struct ValueTraits<std::string> {
  static const KindDesc* kind() { return detail::simpleKind<std::string>(Kind::String); }
  static Value get(const std::string& v) { return v; }
  static std::string set(std::string& v, const Value& in) {
    if (auto* s = in.as<std::string>()) return v = *s, "";
    return detail::wrongKind("a string");
  }
};

// For types that are themselves alternatives of Value's variant: the field is stored and read back
// as it is, with no conversion.
#define TL_PLAIN_VALUE_TRAITS(Type, KindName, Expected)                                \
  template <>                                                                          \
  struct ValueTraits<Type> {                                                           \
    static const KindDesc* kind() { return detail::simpleKind<Type>(Kind::KindName); } \
    static Value get(const Type& v) { return v; }                                      \
    static std::string set(Type& v, const Value& in) {                                 \
      if (auto* x = in.as<Type>()) return v = *x, "";                                  \
      return detail::wrongKind(Expected);                                              \
    }                                                                                  \
  };
TL_PLAIN_VALUE_TRAITS(Vector2, Vector2, "a vector [x, y]")
TL_PLAIN_VALUE_TRAITS(Vector3, Vector3, "a vector [x, y, z]")
TL_PLAIN_VALUE_TRAITS(Vector2Int, Vector2Int, "an integer vector [x, y]")
TL_PLAIN_VALUE_TRAITS(Color, Color, "a colour [r, g, b, a]")
TL_PLAIN_VALUE_TRAITS(Quaternion, Quaternion, "a rotation")
#undef TL_PLAIN_VALUE_TRAITS

template <>
struct ValueTraits<LayerMask> {
  static const KindDesc* kind() { return detail::simpleKind<LayerMask>(Kind::LayerMask); }
  // Widened from unsigned, so a mask with bit 31 set comes out positive: all layers give
  // 4294967295, not -1. The setter's cast keeps the low 32 bits and restores the same mask.
  static Value get(const LayerMask& v) { return static_cast<std::int64_t>(v.value); }
  static std::string set(LayerMask& v, const Value& in) {
    if (auto* i = in.as<std::int64_t>()) return v.value = static_cast<std::uint32_t>(*i), "";
    return detail::wrongKind("a layer mask");
  }
};

// Enumerations: TL_ENUM(Type) in the header next to the enum declares enumDesc<Type>();
// TL_DEFINE_ENUM in a .cpp defines it.
template <class E>
const EnumDesc& enumDesc();

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const KindDesc* kind() {
    // The description is held by address, so what enumDesc<E>() returns has to live as long as
    // this static.
    static const KindDesc desc{Kind::Enum, &enumDesc<E>()};
    return &desc;
  }
  static Value get(const E& v) { return static_cast<std::int64_t>(v); }
  static std::string set(E& v, const Value& in) {
    if (auto* i = in.as<std::int64_t>()) return v = static_cast<E>(*i), "";
    return detail::wrongKind("an enumeration value");
  }
};

namespace detail {
// "[3]: what is wrong", built by appending: the one-expression concatenation trips a
// false -Wrestrict in GCC 12 at -O3.
inline std::string atIndex(std::size_t i, const std::string& err) {
  std::string out = "[";
  out.append(std::to_string(i)).append("]: ").append(err);
  return out;
}
// An empty Value clears the reference and counts as success; a Value of another alternative leaves
// `target` untouched.
inline std::string setHandle(Handle& target, const Value& in) {
  if (in.isNone()) return target = {}, "";
  if (auto* r = in.as<RefValue>()) return target = r->handle, "";
  return wrongKind("a reference");
}
}  // namespace detail

template <class T>
struct ValueTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static const KindDesc* kind() {
    static const KindDesc desc = [] {
      // Starts as a component reference; objects and transforms only change the kind. Transform
      // must be tested before the Component branch, since it is a Component too and would
      // otherwise be described as an ordinary one.
      KindDesc d{Kind::ComponentRef};
      if constexpr (std::is_same_v<T, GameObject>) {
        d.kind = Kind::ObjectRef;
      } else if constexpr (std::is_same_v<T, Transform>) {
        d.kind = Kind::TransformRef;
      } else if constexpr (std::is_base_of_v<Component, T>) {
        d.componentType = componentTypeName();
        // Captures nothing, so it converts to the plain function pointer in KindDesc. A null
        // object gives false.
        d.accepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
      }
      return d;
    }();
    return &desc;
  }
  static std::string componentTypeName() {
    // Tried from the most specific to the least: a described type's own name, then an abstract
    // base's name, then plain "Component".
    if constexpr (requires { T::staticType(); })
      return T::staticType().name;
    else if constexpr (requires { T::kBaseTypeName; })
      return T::kBaseTypeName;  // an abstract base such as Renderer or Collider
    else
      return "Component";
  }
  static Value get(const Ref<T>& v) { return RefValue{v.handle()}; }
  static std::string set(Ref<T>& v, const Value& in) {
    Handle h;
    std::string err = detail::setHandle(h, in);
    if (!err.empty()) return err;
    v = Ref<T>::fromHandle(h);
    // A null handle is a valid empty reference; only a handle that was given but did not yield a T
    // is an error. `v` has already been overwritten by then.
    if (h && v.isNull()) return "the reference names something of another type";
    return "";
  }
  static void visitHandles(Ref<T>& v, const HandleVisitor& visit) {
    // The visitor works on a copy that it may change, so the handle has to be written back for a
    // remap to take effect.
    Handle h = v.handle();
    visit(h);
    v = Ref<T>::fromHandle(h);
  }
};

// A plain pointer argument of an operation (`RemoveUnit(Rigidbody*)`): written and
// checked as a reference, resolved when the call is made.
template <class T>
struct ValueTraits<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static const KindDesc* kind() { return ValueTraits<Ref<T>>::kind(); }
  static Value get(T* const& v) { return RefValue{v ? v->handle() : Handle{}}; }
  static std::string set(T*& v, const Value& in) {
    Ref<T> ref;
    std::string err = ValueTraits<Ref<T>>::set(ref, in);
    // A failed conversion leaves null rather than the previous pointer. A null reference gives
    // null without an error.
    v = err.empty() ? ref.get() : nullptr;
    return err;
  }
};

template <>
struct ValueTraits<Template> {
  static const KindDesc* kind() { return detail::simpleKind<Template>(Kind::TemplateRef); }
  static Value get(const Template& v) { return RefValue{v.object.handle()}; }
  static std::string set(Template& v, const Value& in) {
    Handle h;
    std::string err = detail::setHandle(h, in);
    if (err.empty()) v.object = Ref<GameObject>::fromHandle(h);
    return err;
  }
  // A template stays a template in every copy: nothing to remap.
};

// Records: TL_RECORD(Type) inside the struct, TL_DESCRIBE_RECORD(Type) in a .cpp.
template <class R>
struct RecordBuilder;

// Matches any type with a callable static staticRecord(), which selects the specialisation below.
template <class T>
concept RecordType = requires {
  T::staticRecord();
};

template <RecordType R>
struct ValueTraits<R> {
  static const KindDesc* kind() {
    static const KindDesc desc{Kind::Record, nullptr, &R::staticRecord()};
    return &desc;
  }
  static Value get(const R& v) {
    Value::Record out;
    // Goes through every described field in declared order, run-time state included.
    for (const FieldDesc& f : R::staticRecord().fields) out.emplace_back(f.name, f.get(&v));
    return out;
  }
  static std::string set(R& v, const Value& in) {
    auto* rec = in.as<Value::Record>();
    if (!rec) return detail::wrongKind("a record");
    // Fields that the Value does not name keep what they hold. Fields are set one by one in place,
    // so those before a failing one stay changed.
    for (auto& [name, value] : *rec) {
      const FieldDesc* f = R::staticRecord().field(name);
      if (!f) return "unknown field \"" + name + "\"";
      std::string err = f->set(&v, value);
      // Each level puts its own place in front: a bad number in a list field `speeds` reads
      // "speeds: [3]: expected a number".
      if (!err.empty()) return name + ": " + err;
    }
    return "";
  }
  static void visitHandles(R& v, const HandleVisitor& visit) {
    for (const FieldDesc& f : R::staticRecord().fields)
      if (f.visitHandles) f.visitHandles(&v, visit);
  }
};

// Asks only whether the function exists, not whether it finds anything: a vector of floats
// qualifies, and its visit does nothing. Template has no such function, so lists of templates are
// passed over.
template <class T>
concept HasVisitHandles = requires(T& v, const HandleVisitor& h) {
  ValueTraits<T>::visitHandles(v, h);
};

namespace detail {
// `Container` is not used in the body but keeps the statics apart: with `E` alone, arrays of 2 and
// of 3 ints would share one description and report whichever size came first.
template <class Container, class E>
const KindDesc* listKind(int fixedSize) {
  static const KindDesc desc{Kind::List, nullptr, nullptr, ValueTraits<E>::kind(), fixedSize};
  return &desc;
}
}  // namespace detail

template <class E>
struct ValueTraits<std::vector<E>> {
  static const KindDesc* kind() { return detail::listKind<std::vector<E>, E>(-1); }
  static Value get(const std::vector<E>& v) {
    Value::List out;
    out.reserve(v.size());
    for (const E& e : v) out.push_back(ValueTraits<E>::get(e));
    return out;
  }
  static std::string set(std::vector<E>& v, const Value& in) {
    auto* list = in.as<Value::List>();
    if (!list) return detail::wrongKind("a list");
    // Filled aside and moved in at the end, so a bad element leaves the field's old list whole.
    // Elements start value-initialised, so record fields missing from the data get their defaults,
    // not the old element's values.
    std::vector<E> out(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      std::string err = ValueTraits<E>::set(out[i], (*list)[i]);
      if (!err.empty()) return detail::atIndex(i, err);
    }
    v = std::move(out);
    return "";
  }
  static void visitHandles(std::vector<E>& v, const HandleVisitor& visit) {
    // Compiles to nothing for elements without visitHandles, such as numbers and strings.
    if constexpr (HasVisitHandles<E>)
      for (E& e : v) ValueTraits<E>::visitHandles(e, visit);
  }
};

template <class E, std::size_t N>
struct ValueTraits<std::array<E, N>> {
  static const KindDesc* kind() {
    return detail::listKind<std::array<E, N>, E>(static_cast<int>(N));
  }
  static Value get(const std::array<E, N>& v) {
    Value::List out;
    for (const E& e : v) out.push_back(ValueTraits<E>::get(e));
    return out;
  }
  static std::string set(std::array<E, N>& v, const Value& in) {
    auto* list = in.as<Value::List>();
    if (!list) return detail::wrongKind("a list");
    // The length must match exactly, and is checked before any element is written.
    if (list->size() != N) return "expected " + std::to_string(N) + " elements";
    for (std::size_t i = 0; i < N; ++i) {
      // Written straight into the array, unlike the vector above: if element 2 fails, elements 0
      // and 1 already hold their new values.
      std::string err = ValueTraits<E>::set(v[i], (*list)[i]);
      if (!err.empty()) return detail::atIndex(i, err);
    }
    return "";
  }
  static void visitHandles(std::array<E, N>& v, const HandleVisitor& visit) {
    if constexpr (HasVisitHandles<E>)
      for (E& e : v) ValueTraits<E>::visitHandles(e, visit);
  }
};

}  // namespace tl
