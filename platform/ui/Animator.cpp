/*
 * Keeps named parameters in one vector and finds them by walking it from the front, so the first
 * entry with a name decides. The setters go through writable, which creates a missing parameter or
 * refuses one of another kind; the getters go through find, which changes nothing. ResetTrigger
 * walks the list itself because it must neither create nor warn. Level data in object form is
 * first turned into a list value for the described "parameters" field.
 */
#include "platform/ui/Animator.h"

#include <fmt/format.h>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

// The numbers in both tables have to stay equal to the enumerator values in the header, since they
// tie each text to its kind.
TL_DEFINE_ENUM(tl::AnimatorParameterType, "AnimatorParameterType",
               {{0, "Float", "a number"},
                {1, "Int", "a whole number"},
                {2, "Bool", "true or false"},
                {3, "Trigger", "set once, reset when a transition consumes it"}},
               {{0, "float"}, {1, "int"}, {2, "bool"}, {3, "trigger"}})

namespace tl {

// The type decides which value field counts; the other value fields are kept and described too,
// but the getters ignore them.
TL_DESCRIBE_RECORD(AnimatorParameter) {
  r.field("name", &AnimatorParameter::name).describe("the parameter's name");
  r.field("type", &AnimatorParameter::type).describe("what the parameter holds");
  r.field("intValue", &AnimatorParameter::intValue).describe("its value when an Int");
  r.field("floatValue", &AnimatorParameter::floatValue).describe("its value when a Float");
  r.field("boolValue", &AnimatorParameter::boolValue)
      .describe("its value when a Bool, or whether a Trigger is set");
}

TL_DESCRIBE(Animator) {
  d.summary("an animation state machine's named int, float, bool and trigger parameters");
  d.engine();
  d.field("parameters", &Animator::parameters_)
      .describe("the parameters by name: a number, true or false, or \"trigger\"");
  d.operation("SetInteger", &Animator::SetInteger);
  d.operation("SetBool", &Animator::SetBool);
  d.operation("SetFloat", &Animator::SetFloat);
  d.operation("SetTrigger", &Animator::SetTrigger);
  d.operation("ResetTrigger", &Animator::ResetTrigger);
}

namespace {
// Gives the words used in the wrong-kind warning.
const char* typeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a number cast to the enum that matches none of its enumerators.
  return "unknown";
}
}  // namespace

// Builds one parameter per entry, its kind chosen by the type the value holds. {"speed": 1.5,
// "hit": false} gives a Float of 1.5 and a Bool that is false.
std::string animatorParametersFromObject(const Value::Record& object, Value& out) {
  Value::List list;
  for (const auto& [name, value] : object) {
    AnimatorParameter p;
    p.name = name;
    // An integer makes the parameter an Int for good: with "speed" given as the integer 1, a later
    // SetFloat("speed", 2) only warns and GetFloat("speed") gives 0. A value meant as a Float must
    // arrive as a double.
    if (auto* i = value.as<std::int64_t>()) {
      p.type = AnimatorParameterType::Int;
      p.intValue = static_cast<int>(*i);
    } else if (auto* f = value.as<double>()) {
      p.type = AnimatorParameterType::Float;
      p.floatValue = static_cast<float>(*f);
    } else if (auto* b = value.as<bool>()) {
      p.type = AnimatorParameterType::Bool;
      p.boolValue = *b;
    } else if (auto* s = value.as<std::string>(); s && *s == "trigger") {
      // Only the type is set, so boolValue keeps its default of false and the trigger starts
      // unset.
      p.type = AnimatorParameterType::Trigger;
    } else {
      return "parameter \"" + name + "\": expected an integer, a number, a bool or \"trigger\"";
    }
    list.push_back(ValueTraits<AnimatorParameter>::get(p));
  }
  // The result is handed over only after the last entry passed; an early return above drops the
  // partial list instead.
  out = std::move(list);
  return "";
}

const AnimatorParameter* Animator::find(std::string_view name) const {
  for (const AnimatorParameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

// The pointer refers into parameters_, and a later creation may move the elements, so the setters
// use it at once and do not keep it.
AnimatorParameter* Animator::writable(const std::string& name, AnimatorParameterType type) {
  for (AnimatorParameter& p : parameters_) {
    if (p.name != name) continue;
    if (p.type == type) return &p;
    Debug::logWarning(fmt::format("Animator on \"{}\": parameter \"{}\" is a {}, not a {}",
                                  gameObject().name(), name, typeName(p.type), typeName(type)));
    return nullptr;
  }
  // No entry has the name, so a new one is appended with zero and false values; the calling setter
  // then fills in the field for its kind.
  AnimatorParameter& made = parameters_.emplace_back();
  made.name = name;
  made.type = type;
  return &made;
}

void Animator::SetInteger(const std::string& name, int value) {
  if (auto* p = writable(name, AnimatorParameterType::Int)) p->intValue = value;
}

// Nothing is converted between kinds: a Float holding 2.0 reads as 0 here.
int Animator::GetInteger(std::string_view name) const {
  const AnimatorParameter* p = find(name);
  return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (auto* p = writable(name, AnimatorParameterType::Bool)) p->boolValue = value;
}

// The kind is tested because a set Trigger also has boolValue true and would otherwise read as a
// true Bool.
bool Animator::GetBool(std::string_view name) const {
  const AnimatorParameter* p = find(name);
  return p && p->type == AnimatorParameterType::Bool && p->boolValue;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (auto* p = writable(name, AnimatorParameterType::Float)) p->floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
  const AnimatorParameter* p = find(name);
  return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}

// Setting a trigger that is already set changes nothing, so repeated calls are not counted.
void Animator::SetTrigger(const std::string& name) {
  if (auto* p = writable(name, AnimatorParameterType::Trigger)) p->boolValue = true;
}

void Animator::ResetTrigger(const std::string& name) {
  // Callers reset before every use, sometimes under a name that is another kind of
  // parameter; an unset trigger is already what they ask for.
  for (AnimatorParameter& p : parameters_)
    if (p.name == name) {
      // The search ends at the first entry with the name, whatever its kind, and an unknown name
      // falls through without creating a parameter.
      if (p.type == AnimatorParameterType::Trigger) p.boolValue = false;
      return;
    }
}

bool Animator::GetTrigger(std::string_view name) const {
  const AnimatorParameter* p = find(name);
  return p && p->type == AnimatorParameterType::Trigger && p->boolValue;
}

}  // namespace tl
