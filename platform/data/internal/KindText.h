#pragma once
// Readable names of value kinds and JSON values, for messages and listings.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/TypeDesc.h"
#include "platform/core/Value.h"

namespace tl::data {

// "float", "Vector3", "Ease", "list of Unit ref", "EPoints[3]", "event list (float)", ...
std::string kindName(const KindDesc& kind);
// A field's kind with its own bounds: "float, above 0".
std::string fieldKindText(const FieldDesc& field);
// A string as a JSON literal, quotes included: `"Gate"`.
std::string quote(const std::string& s);
// The Animator's parameter list, which level data writes as an object of names.
bool isAnimatorParameters(const KindDesc* kind);
// What the JSON value is, for "expected ..., got ..." messages: `"six"`, `3.5`, `an object`.
std::string describeJson(const nlohmann::json& j);
// Every range problem in one form: "out of range: expected <range>, got <value>".
std::string outOfRange(const std::string& range, const nlohmann::json& got);
// Whether a number can be held by a float field, and that range as `outOfRange` names it.
bool fitsFloat(double d);
const std::string& floatRange();

}  // namespace tl::data
