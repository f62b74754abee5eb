#pragma once
// Values as the dump writes them: the level-data encodings, with references as
// {"iid": N} (the instance id of the object, or of the component's object), null once
// what they named is gone, templates as {"template": "Name"} and materials as
// {"material": "Name"}.
#include <nlohmann/json.hpp>

#include "platform/core/TypeDesc.h"
#include "platform/core/Value.h"

namespace tl::data {

// `kind` may be null (event-list arguments carry no kind): the value's own form is used.
nlohmann::json valueToJson(const Value& v, const KindDesc* kind);
// A float field's number as written: the shortest decimal that reads back as that float.
nlohmann::json numberJson(double d);
nlohmann::json vectorJson(const float* v, int n);
// The level-data fields of a freshly made component of `type`, or null when it cannot be made.
nlohmann::json defaultFields(const TypeDesc& type);

}  // namespace tl::data
