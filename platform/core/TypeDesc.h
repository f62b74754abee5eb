#pragma once
// The one description of each component type, record type and enumeration: its name,
// its fields (level data and run-time state), its public operations and the methods that
// delayed calls may name. The loader, the dump, event-list bindings, named delayed calls,
// `troopline components` and the schema all read these; nothing else lists fields.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace tl {

class Component;

struct EnumDesc {
  std::string name;
  struct Item {
    std::int64_t value;
    std::string name;
    std::string description;  // one line: what the value means
  };
  std::vector<Item> items;
  // Extra names accepted by the loader (for example "in-back" for an ease).
  std::vector<Item> aliases;

  const Item* find(std::string_view itemName) const;
  const Item* find(std::int64_t value) const;
};

// Visits every handle stored in a value, so that a copy of a tree can point into itself.
using HandleVisitor = std::function<void(Handle&)>;

// What level data may give a field beyond its kind: a number's bounds, a list's fewest
// elements. The loader refuses the rest; listings and the schema show them.
struct FieldLimits {
  std::optional<double> min, max;
  bool minExcluded = false;  // "must be positive" is min 0, excluded
  std::size_t minCount = 0;  // lists

  bool any() const { return min || max || minCount > 0; }
  bool admits(double number) const;
  // "above 0", "from 0 to 2", "at least 1", "at least 2 elements".
  std::string text() const;
};

// What a field should hold for its component to do anything. Level data that breaks it still
// loads (a level may be unfinished on purpose); `troopline validate` warns.
struct FieldExpectation {
  bool nonEmpty = false;  // a mask with some layer, a list with some element, a set reference
  bool positive = false;  // a number above 0
  std::string why;        // what happens otherwise: "no unit ever counts as crossing it"
  bool any() const { return nonEmpty || positive; }
};

struct FieldDesc {
  std::string name;
  const KindDesc* kind = nullptr;
  bool levelData = true;  // false: run-time state, dumped but not loadable
  // One line for listings and editors: what the value means, and the unit of its numbers
  // ("s", "m/s", "degrees"; empty for counts, flags and references).
  std::string description;
  std::string unit;
  // A value for editors' snippets, as JSON text, where the default alone would leave the
  // component doing nothing (an empty mask, a zero speed).
  std::string example;
  FieldLimits limits;
  FieldExpectation expects;
  std::function<Value(const void*)> get;
  // Returns an empty string on success, else what is wrong with the value.
  std::function<std::string(void*, const Value&)> set;
  std::function<void(void*, const HandleVisitor&)> visitHandles;
};

struct RecordDesc {
  std::string name;
  std::vector<FieldDesc> fields;
  const FieldDesc* field(std::string_view fieldName) const;
};

struct OperationDesc {
  std::string name;
  std::vector<const KindDesc*> args;
  std::function<void(Component&, std::span<const Value>)> invoke;
};

struct InvokableDesc {
  std::string name;
  std::function<void(Component&)> invoke;
};

namespace hook {
enum : std::uint32_t {
  Awake = 1u << 0,
  OnEnable = 1u << 1,
  Start = 1u << 2,
  FixedUpdate = 1u << 3,
  Update = 1u << 4,
  LateUpdate = 1u << 5,
  OnDisable = 1u << 6,
  OnDestroy = 1u << 7,
  OnApplicationQuit = 1u << 8,
  // One bit per contact callback, so that contact delivery asks only those that listen.
  TriggerEnter = 1u << 9,
  TriggerExit = 1u << 10,
  CollisionEnter = 1u << 11,
  CollisionStay = 1u << 12,
  CollisionExit = 1u << 13,
  Contacts = TriggerEnter | TriggerExit | CollisionEnter | CollisionStay | CollisionExit,
};
}

// The scene a lint looks at: its components, with those of every template of the project
// (what the scene may instantiate), and where to report.
class LintScope {
 public:
  virtual ~LintScope() = default;
  // Every component of that type in the scene and in the project's templates.
  virtual std::vector<const Component*> all(std::string_view type) const = 0;
  // Whether some other component's level data refers to `c` or to its object.
  virtual bool referenced(const Component& c) const = 0;
  // Whether `c` lives in a template rather than in the scene itself.
  virtual bool inTemplate(const Component& c) const = 0;
  // One warning at `c`: what is wrong, and what to do about it.
  virtual void warn(const Component& c, std::string what, std::string hint) = 0;
};

// A component another one looks up at run time (a singleton such as `Combat`), needed
// always or only while a bool field of the component is set.
struct LintNeed {
  std::string type;
  std::string whenField;  // empty: always
  std::string why;
};

// A check across objects, with the code its warnings carry for tools ("unused-slider").
struct LintCheck {
  std::string code;
  std::function<void(const Component&, LintScope&)> run;
};

struct TypeDesc {
  std::string name;
  std::string summary;  // one line for `troopline components`
  bool engine = false;  // an engine component rather than a game one
  bool addable = true;  // may be written in level data
  std::uint32_t hooks = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<FieldDesc> fields;
  std::vector<OperationDesc> operations;
  std::vector<InvokableDesc> invokables;
  // What `troopline validate` checks beyond the fields' expectations.
  std::vector<LintNeed> needs;
  std::vector<LintCheck> lints;

  const FieldDesc* field(std::string_view fieldName) const;
  // Every operation of that name (overloads differ in their arguments).
  std::vector<const OperationDesc*> operationsNamed(std::string_view opName) const;
  const InvokableDesc* invokable(std::string_view methodName) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();

  void add(const TypeDesc& type);
  void add(const EnumDesc& e);
  void add(const RecordDesc& r);

  const TypeDesc* find(std::string_view name) const;
  const EnumDesc* findEnum(std::string_view name) const;
  const RecordDesc* findRecord(std::string_view name) const;

  // Sorted by name, so listings and schemas come out the same every run.
  std::vector<const TypeDesc*> types() const;
  std::vector<const EnumDesc*> enums() const;
  std::vector<const RecordDesc*> records() const;

 private:
  std::vector<const TypeDesc*> types_;
  std::vector<const EnumDesc*> enums_;
  std::vector<const RecordDesc*> records_;
};

}  // namespace tl
