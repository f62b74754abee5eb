#pragma once
// Animator: an animation state machine, as far as the game sees it: named parameters of
// four kinds (float, int, bool, trigger) that the figure's clips and transitions read.
//
// Setting a parameter that does not exist creates it with the setter's kind. Setting one
// of another kind logs a warning and changes nothing. Reading a missing parameter, or one
// of another kind, gives 0 or false. There are no transitions here to consume a trigger,
// so a set trigger stays set until ResetTrigger; resetting anything that is not a trigger
// does nothing.
//
// Level data: the field "parameters" is a list of AnimatorParameter records. The level
// files write it as an object of name -> value; animatorParametersFromObject turns that
// form into the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/ValueTraits.h"

namespace tl {

enum class AnimatorParameterType : std::int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

}  // namespace tl

TL_ENUM(tl::AnimatorParameterType)

namespace tl {

struct AnimatorParameter {
  TL_RECORD(AnimatorParameter)
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  int intValue = 0;
  float floatValue = 0;
  bool boolValue = false;  // a bool's value, or whether a trigger is set
};

// The object form {"animation": 0, "hit": false, "speed": 1.5, "die": "trigger"}, given as a
// Value::Record whose values are an integer (Int), a number (Float), a bool (Bool) or the
// string "trigger" (an unset Trigger), as the list value of the "parameters" field. On a
// value of another kind returns what is wrong with it (naming the parameter) and leaves
// out untouched.
std::string animatorParametersFromObject(const Value::Record& object, Value& out);

class Animator : public Component {
  TL_COMPONENT(Animator)
 public:
  void SetInteger(const std::string& name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetTrigger(std::string_view name) const;

  bool HasParameter(std::string_view name) const { return find(name) != nullptr; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

 private:
  const AnimatorParameter* find(std::string_view name) const;
  // The parameter to write, created when missing; nullptr (after a warning) when it exists
  // with another kind.
  AnimatorParameter* writable(const std::string& name, AnimatorParameterType type);

  std::vector<AnimatorParameter> parameters_;  // in the order they were declared or created
};

}  // namespace tl
