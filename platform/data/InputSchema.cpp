// The JSON Schema of input scripts, for editors: what `InputScript::parse` accepts, with a
// description of every key.
#include <nlohmann/json.hpp>

#include "platform/data/InputScript.h"

namespace tl {

namespace {
using nlohmann::json;

// The minimum is inclusive, so 0 passes, as it does in Checker::time.
json number(const char* description, bool nonNegative) {
  json j{{"type", "number"}, {"description", description}};
  if (nonNegative) j["minimum"] = 0;
  return j;
}
// minLength 1 matches Checker::name, which refuses the empty string.
json id(const char* description) {
  return {{"type", "string"}, {"minLength", 1}, {"description", description}};
}

// One kind of action: "at" and the keys it takes, the first of them required.
json action(const char* title, const char* description, json properties,
            std::vector<std::string> required) {
  // `properties` was taken by value, so every kind gets its own "at" without the calls below
  // repeating it.
  properties["at"] = number(
      "game seconds at which the action starts (the first frame that "
      "starts at or after it)",
      true);
  required.insert(required.begin(), "at");
  return {{"title", title},
          {"description", description},
          {"type", "object"},
          {"properties", std::move(properties)},
          {"required", std::move(required)},
          {"additionalProperties", false}};
}
}  // namespace

nlohmann::json inputScriptSchema() {
  // Mirrors the shape Checker::callEntry accepts: `component` and `args` may be left out. Whether
  // the component type has the operation, and whether the arguments fit it, depends on the type
  // registry, so that is left to the parser.
  const json call = {
      {"type", "object"},
      {"description", "an event-list entry run against the live objects"},
      {"properties",
       {{"target",
         {{"type", "object"},
          {"properties",
           {{"ref", id("id of the object called")},
            {"component", {{"type", "string"}, {"description", "component type called"}}}}},
          {"required", {"ref"}},
          {"additionalProperties", false}}},
        {"method", id("operation of the component")},
        {"args", {{"type", "array"}, {"description", "the operation's arguments"}}}}},
      {"required", {"target", "method"}},
      {"additionalProperties", false}};
  // oneOf asks for exactly one match. Every entry requires its own key and refuses keys it does
  // not list, so an action with both "click" and "key" matches none, just as parseAction rejects
  // it. A new kind needs an entry here as well as in parseAction's table. The schema puts no bound
  // on "to"; the parser also refuses values beyond the range of a float.
  const json actions = json::array({
      action("drag", "drags a slider to a value, in steps of one frame",
             {{"slider", id("id of an object with a Slider")},
              {"to", number("the value dragged to, inside the slider's range", false)},
              {"over", number("seconds the drag lasts; 0 or absent: one change", true)}},
             {"slider", "to"}),
      action("release", "lets go of a slider (raises its onRelease)",
             {{"release", id("id of an object with a Slider")}}, {"release"}),
      action("click", "clicks a button", {{"click", id("id of an object with a Button")}},
             {"click"}),
      action("key", "holds a key down",
             {{"key", id("the key's name, for example \"Escape\"")},
              {"hold", number("seconds the key stays down, at least one frame", true)}},
             {"key"}),
      action("call", "calls an operation, as an event list would", {{"call", call}}, {"call"}),
  });
  // "$schema" has to be listed among the properties because additional ones are refused; the
  // parser allows the same two keys at the top level.
  return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
          {"$id", "urn:troopline:input-script"},
          {"title", "troopline input script"},
          {"description", "the scripted finger and keys of a run without a person"},
          {"type", "object"},
          {"properties",
           {{"$schema", {{"type", "string"}, {"description", "the schema, for editors"}}},
            {"actions",
             {{"type", "array"},
              {"description", "what happens, in order of \"at\", then of the file"},
              {"items", {{"oneOf", actions}}}}}}},
          {"required", {"actions"}},
          {"additionalProperties", false}};
}

}  // namespace tl
