#pragma once
// Builders for type descriptions. A component's .cpp says, once:
//
//   TL_DESCRIBE(UnitFormation) {
//     d.summary("the player's crowd");
//     d.field("moveForwardSpeed", &UnitFormation::moveForwardSpeed)   // level data
//         .describe("forward speed while running", "m/s");
//     d.runtime("units", &UnitFormation::units);                       // dumped only
//     d.operation("Spawn", &UnitFormation::Spawn);                     // event lists, calls
//     d.invokable("ClearTarget", &UnitFormation::ClearTarget);         // delayed calls
//   }
//
// and its header declares TL_COMPONENT(UnitFormation) inside the class.
#include <string>
#include <tuple>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/TypeDesc.h"
#include "platform/core/ValueTraits.h"

namespace tl {

namespace detail {
template <class T, class Member>
FieldDesc makeField(std::string name, Member T::*member, bool levelData) {
  using Traits = ValueTraits<Member>;
  FieldDesc f;
  f.name = std::move(name);
  f.kind = Traits::kind();
  f.levelData = levelData;
  f.get = [member](const void* obj) { return Traits::get(static_cast<const T*>(obj)->*member); };
  f.set = [member](void* obj, const Value& v) {
    return Traits::set(static_cast<T*>(obj)->*member, v);
  };
  if constexpr (HasVisitHandles<Member>)
    f.visitHandles = [member](void* obj, const HandleVisitor& visit) {
      Traits::visitHandles(static_cast<T*>(obj)->*member, visit);
    };
  return f;
}

inline FieldLimits above(double min) {
  FieldLimits l;
  l.min = min;
  l.minExcluded = true;
  return l;
}
inline FieldLimits atLeast(double min) {
  FieldLimits l;
  l.min = min;
  return l;
}
inline FieldLimits range(double min, double max) {
  FieldLimits l;
  l.min = min;
  l.max = max;
  return l;
}
inline FieldLimits minCount(std::size_t n) {
  FieldLimits l;
  l.minCount = n;
  return l;
}

template <class T>
constexpr std::uint32_t hookMask() {
  std::uint32_t m = 0;
  // A hook that T inherits unchanged has Component's member-pointer type.
  using Plain = void (Component::*)();
#define TL_HOOK(Name) \
  if constexpr (!std::is_same_v<decltype(&T::Name), Plain>) m |= hook::Name;
  TL_HOOK(Awake)
  TL_HOOK(OnEnable)
  TL_HOOK(Start)
  TL_HOOK(FixedUpdate)
  TL_HOOK(Update)
  TL_HOOK(LateUpdate)
  TL_HOOK(OnDisable)
  TL_HOOK(OnDestroy)
  TL_HOOK(OnApplicationQuit)
#undef TL_HOOK
  using TriggerHook = void (Component::*)(Collider&);
  using CollisionHook = void (Component::*)(const Collision&);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>) m |= hook::TriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>) m |= hook::TriggerExit;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook>)
    m |= hook::CollisionEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook>)
    m |= hook::CollisionStay;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>)
    m |= hook::CollisionExit;
  return m;
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  static const TypeDesc& build(const char* name) {
    static const TypeDesc desc = [&] {
      TypeDesc d;
      d.name = name;
      d.hooks = detail::hookMask<T>();
      if constexpr (std::is_default_constructible_v<T>)
        d.create = [] { return std::make_unique<T>(); };
      if constexpr (std::is_copy_constructible_v<T>)
        d.clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
      TypeBuilder b(d);
      T::describeType(b);
      return d;
    }();
    return desc;
  }

  TypeBuilder& summary(std::string text) {
    desc_.summary = std::move(text);
    return *this;
  }
  TypeBuilder& engine() {
    desc_.engine = true;
    return *this;
  }
  TypeBuilder& notAddable() {
    desc_.addable = false;
    return *this;
  }

  template <class B, class Member>
  requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, Member B::*member) {
    desc_.fields.push_back(detail::makeField<B, Member>(std::move(name), member, true));
    return *this;
  }
  template <class B, class Member>
  requires std::is_base_of_v<B, T> TypeBuilder& runtime(std::string name, Member B::*member) {
    desc_.fields.push_back(detail::makeField<B, Member>(std::move(name), member, false));
    return *this;
  }
  // What the field described just before means, in one line, and the unit of its numbers;
  // listings, the schema and editors' hover texts show them:
  //   d.field("_speed", &UnitEnemy::_speed).describe("forward speed while hunting", "m/s");
  TypeBuilder& describe(std::string text, std::string unit = {}) {
    desc_.fields.back().description = std::move(text);
    desc_.fields.back().unit = std::move(unit);
    return *this;
  }
  // A value, as JSON text, that editors' snippets put in where the default would leave the
  // component idle: `d.field("_unitLayer", ...).example("[9]")`.
  TypeBuilder& example(std::string json) {
    desc_.fields.back().example = std::move(json);
    return *this;
  }

  // Bounds of the field described just before, which level data must keep to:
  //   d.field("direction", &CapsuleCollider::direction_).range(0, 2);
  TypeBuilder& above(double min) { return limit(detail::above(min)); }
  TypeBuilder& atLeast(double min) { return limit(detail::atLeast(min)); }
  TypeBuilder& range(double min, double max) { return limit(detail::range(min, max)); }
  TypeBuilder& minCount(std::size_t n) { return limit(detail::minCount(n)); }

  // What the field described just before should hold for the component to work; level
  // data that does not still loads, and `troopline validate` warns with `why`:
  //   d.field("_unitLayer", &GatePart::_unitLayer).expectNonEmpty("no unit can take the gate");
  TypeBuilder& expectNonEmpty(std::string why) {
    desc_.fields.back().expects.nonEmpty = true;
    desc_.fields.back().expects.why = std::move(why);
    return *this;
  }
  TypeBuilder& expectPositive(std::string why) {
    desc_.fields.back().expects.positive = true;
    desc_.fields.back().expects.why = std::move(why);
    return *this;
  }
  // A component this one looks up at run time: `d.needs("Combat", "melee pairs are never
  // fought")`, or only while a bool field is set: `d.needsWhen("_merging", "UnitMerge", ...)`.
  TypeBuilder& needs(std::string type, std::string why) {
    desc_.needs.push_back({std::move(type), {}, std::move(why)});
    return *this;
  }
  TypeBuilder& needsWhen(std::string boolField, std::string type, std::string why) {
    desc_.needs.push_back({std::move(type), std::move(boolField), std::move(why)});
    return *this;
  }
  // A check across objects, run by `troopline validate` on each component of this type; its
  // warnings carry `code` (a short kebab-case name of the problem, for tools).
  TypeBuilder& lint(std::string code, std::function<void(const T&, LintScope&)> check) {
    desc_.lints.push_back(
        {std::move(code), [check = std::move(check)](const Component& c, LintScope& scope) {
           check(static_cast<const T&>(c), scope);
         }});
    return *this;
  }

  // Run-time state that is computed rather than stored in one member.
  template <class V, class Getter>
  TypeBuilder& runtimeValue(std::string name, Getter getter) {
    FieldDesc f;
    f.name = std::move(name);
    f.kind = ValueTraits<V>::kind();
    f.levelData = false;
    f.get = [getter](const void* obj) {
      return ValueTraits<V>::get(getter(*static_cast<const T*>(obj)));
    };
    f.set = [](void*, const Value&) { return std::string("read-only"); };
    desc_.fields.push_back(std::move(f));
    return *this;
  }

  template <class B, class... Args>
  requires std::is_base_of_v<B, T> TypeBuilder& operation(std::string name,
                                                          void (B::*method)(Args...)) {
    OperationDesc op;
    op.name = std::move(name);
    op.args = {ValueTraits<std::decay_t<Args>>::kind()...};
    op.invoke = [method](Component& c, std::span<const Value> args) {
      call(static_cast<T&>(c), method, args, std::index_sequence_for<Args...>{});
    };
    desc_.operations.push_back(std::move(op));
    return *this;
  }

  template <class B>
  requires std::is_base_of_v<B, T> TypeBuilder& invokable(std::string name, void (B::*method)()) {
    desc_.invokables.push_back(
        {std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }

 private:
  explicit TypeBuilder(TypeDesc& d) : desc_(d) {}

  TypeBuilder& limit(const FieldLimits& limits) {
    desc_.fields.back().limits = limits;
    return *this;
  }

  template <class B, class... Args, std::size_t... I>
  static void call(T& obj, void (B::*method)(Args...), std::span<const Value> args,
                   std::index_sequence<I...>) {
    std::tuple<std::decay_t<Args>...> converted{};
    // Bindings are checked when level data is loaded; a mismatch here leaves the default.
    ((I < args.size() ? (void)ValueTraits<std::decay_t<Args>>::set(std::get<I>(converted), args[I])
                      : (void)0),
     ...);
    (obj.*method)(std::get<I>(converted)...);
  }

  TypeDesc& desc_;
};

template <class R>
struct RecordBuilder {
  RecordDesc& desc;
  template <class Member>
  RecordBuilder& field(std::string name, Member R::*member) {
    desc.fields.push_back(detail::makeField<R, Member>(std::move(name), member, true));
    return *this;
  }
  RecordBuilder& describe(std::string text, std::string unit = {}) {
    desc.fields.back().description = std::move(text);
    desc.fields.back().unit = std::move(unit);
    return *this;
  }
  RecordBuilder& above(double min) { return desc.fields.back().limits = detail::above(min), *this; }
  RecordBuilder& atLeast(double min) {
    return desc.fields.back().limits = detail::atLeast(min), *this;
  }
  RecordBuilder& range(double min, double max) {
    return desc.fields.back().limits = detail::range(min, max), *this;
  }
};

// Adds described types to a registry: components (TL_COMPONENT), records (TL_RECORD) and
// enumerations (TL_ENUM) alike. Each module lists its own in its registration function:
//   void registerCombatModule(tl::TypeRegistry& types) {
//     tl::registerTypes<Boss, Combat, CombatPair, UnitType::Type>(types);
//   }
template <class... T>
void registerTypes(TypeRegistry& types) {
  (
      [&] {
        if constexpr (std::is_enum_v<T>)
          types.add(enumDesc<T>());
        else if constexpr (requires { T::staticRecord(); })
          types.add(T::staticRecord());
        else
          types.add(T::staticType());
      }(),
      ...);
}

}  // namespace tl

// Defines Type's description; follow with the body that fills `d`. The type is known to
// the loader once its module's registration function lists it (tl::registerTypes).
#define TL_DESCRIBE(Type)                         \
  const ::tl::TypeDesc& Type::staticType() {      \
    return ::tl::TypeBuilder<Type>::build(#Type); \
  }                                               \
  void Type::describeType([[maybe_unused]] ::tl::TypeBuilder<Type>& d)

// Inside a plain record struct.
#define TL_RECORD(Type)                          \
  static const ::tl::RecordDesc& staticRecord(); \
  static void describeRecord(::tl::RecordBuilder<Type>& r);

#define TL_DESCRIBE_RECORD(Type)                 \
  const ::tl::RecordDesc& Type::staticRecord() { \
    static const ::tl::RecordDesc desc = [] {    \
      ::tl::RecordDesc d;                        \
      d.name = #Type;                            \
      ::tl::RecordBuilder<Type> b{d};            \
      Type::describeRecord(b);                   \
      return d;                                  \
    }();                                         \
    return desc;                                 \
  }                                              \
  void Type::describeRecord([[maybe_unused]] ::tl::RecordBuilder<Type>& r)

// At global scope in the header that declares the enumeration.
#define TL_ENUM(Type)               \
  namespace tl {                    \
  template <>                       \
  const EnumDesc& enumDesc<Type>(); \
  }

// In a .cpp, each value with what it means:
//   TL_DEFINE_ENUM(UnitType::Type, "Type", {{0, "Melee", "fights hand to hand"}, ...});
// an optional fourth argument lists aliases the loader also accepts.
#define TL_DEFINE_ENUM(Type, Name, ...)                  \
  template <>                                            \
  const ::tl::EnumDesc& tl::enumDesc<Type>() {           \
    static const ::tl::EnumDesc desc{Name, __VA_ARGS__}; \
    return desc;                                         \
  }
