// projectSchema: a JSON Schema (draft 2020-12) of project, scene and template files, made
// from the type registry, so that editors complete and check level data as the loader
// reads it.
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/TypeDesc.h"
#include "platform/data/Project.h"
#include "platform/data/internal/KindText.h"
#include "platform/data/internal/ObjectKeys.h"
#include "platform/data/internal/ValueJson.h"
#include "platform/ui/Material.h"

namespace tl {

using nlohmann::json;

namespace {

// Nothing here checks that the definition exists: a new name also needs an entry in `defs_`. The
// order is free, since a `$ref` is resolved by name in the finished schema.
json defRef(const std::string& def) {
  return {{"$ref", "#/$defs/" + def}};
}

// An array of exactly n items of one JSON type: numbers(3, "number") accepts [1, 2.5, 0] and
// refuses [1, 2].
json numbers(int n, const char* type) {
  return {{"type", "array"}, {"items", {{"type", type}}}, {"minItems", n}, {"maxItems", n}};
}

// A reference as level data writes it: null, or an object with this one key and a non-empty
// string. named("ref") accepts null and {"ref": "door"}, but not {"ref": ""}.
json named(const char* key) {
  return {{"anyOf", json::array({{{"type", "null"}},
                                 {{"type", "object"},
                                  {"properties", {{key, {{"type", "string"}, {"minLength", 1}}}}},
                                  {"required", json::array({key})},
                                  {"additionalProperties", false}}})}};
}

// Lets a type name stand literally inside a regular expression: `A.B` becomes `A\.B`, whose dot
// matches only a dot.
std::string regexEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    // These are characters that a Unicode-mode ECMAScript pattern lets a backslash precede. `-` is
    // not among them; escaping it would make the pattern invalid there.
    if (std::string("\\^$.|?*+()[]{}/").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Compact text. With the replace handler, bytes that are not UTF-8 become U+FFFD; the default
// handler of dump() would throw.
std::string jsonText(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One line for a field: what it means, its unit, its kind and bounds, its default.
//   forward speed while running, in m/s; float, above 0; default 5
// The Markdown form, which editors show on hover, sets the kind and the default as code.
std::string fieldText(const FieldDesc& f, const json& fallback, bool markdown) {
  std::string text = f.description;
  // "speed" with unit "m/s" gives "speed, in m/s"; with no description the text is just "in m/s".
  if (!f.unit.empty()) text += (text.empty() ? "in " : ", in ") + f.unit;
  const std::string kind = data::kindName(*f.kind);
  const std::string bounds = f.limits.any() ? ", " + f.limits.text() : "";
  // Null means that no default is known, so a field that really starts as null shows no default
  // either.
  const std::string value = fallback.is_null() ? "" : jsonText(fallback);
  if (!markdown) {
    if (!text.empty()) text += "; ";
    text += kind + bounds;
    if (!value.empty()) text += "; default " + value;
    return text;
  }
  // The blank line ends the paragraph in Markdown, so the kind and its bounds start on a line of
  // their own.
  std::string md = text.empty() ? "" : text + "\n\n";
  md += "`" + kind + "`" + bounds;
  if (!value.empty()) md += " · default `" + value + "`";
  return md;
}

// An enumeration as level data writes it, its number or its name, each value explained in
// the form editors show beside completions and on hover (`enumDescriptions`).
json enumSchema(const EnumDesc& e) {
  // Each value list runs in step with its text list, because editors match `enumDescriptions` to
  // `enum` by position. An item Red = 2 described as "stop" gives 2 with "Red: stop", and "Red"
  // with "2: stop".
  json values = json::array(), names = json::array();
  json valueTexts = json::array(), nameTexts = json::array();
  for (const EnumDesc::Item& i : e.items) {
    const std::string meaning = i.description.empty() ? "" : ": " + i.description;
    values.push_back(i.value);
    names.push_back(i.name);
    valueTexts.push_back(i.name + meaning);
    nameTexts.push_back(std::to_string(i.value) + meaning);
  }
  // Aliases join the names alone, so that no number is listed again for them. The text points to
  // the item find() gives for the number, or to the bare number if there is none.
  for (const EnumDesc::Item& i : e.aliases) {
    const EnumDesc::Item* same = e.find(i.value);
    names.push_back(i.name);
    nameTexts.push_back("the same as " + (same ? same->name : std::to_string(i.value)));
  }
  return {{"title", e.name},
          {"description", e.name + ": its number or its name"},
          {"markdownDescription", "`" + e.name + "`: its number or its name"},
          {"anyOf", json::array({{{"enum", values}, {"enumDescriptions", valueTexts}},
                                 {{"enum", names}, {"enumDescriptions", nameTexts}}})}};
}

// Gathers definitions in `defs_` while build() walks the type registry. kind() adds enums and
// records when a field first needs them, build() adds the rest, and the finished map is copied
// into the result at the very end.
class SchemaBuilder {
 public:
  json build();

 private:
  json kind(const KindDesc& k);
  json fieldProperties(const TypeDesc& type, bool withComponentKey);
  json field(const FieldDesc& f, const json& fallback = json());
  json snippet(const TypeDesc& type);

  // Everything under `$defs`, by definition name. The prefixes `enum_`, `record_`, `component_`
  // and `fields_` keep the names of types apart from each other and from fixed names such as
  // `vector2`.
  json defs_ = json::object();
};

// Fixed shapes point to shared definitions that build() writes, while integers, enums, records and
// lists are made from their descriptor. A call may therefore add entries to `defs_` besides
// returning a schema.
json SchemaBuilder::kind(const KindDesc& k) {
  switch (k.kind) {
    case Kind::Bool:
      return {{"type", "boolean"}};
    case Kind::Int:
      return {{"type", "integer"}, {"minimum", k.intMin}, {"maximum", k.intMax}};
    case Kind::Float:
      return {{"type", "number"}};
    case Kind::String:
      return {{"type", "string"}};
    case Kind::Vector2:
      return defRef("vector2");
    case Kind::Vector3:
      return defRef("vector3");
    case Kind::Vector2Int:
      return defRef("vector2Int");
    case Kind::Color:
      return defRef("color");
    case Kind::Quaternion:
      // Level data holds a rotation as three Euler angles, the same form in which valueToJson()
      // writes a default.
      return defRef("rotation");
    case Kind::LayerMask:
      return defRef("layerMask");
    // The three share one shape. The schema can't tell whether the id names an object of the
    // wanted type.
    case Kind::ObjectRef:
    case Kind::TransformRef:
    case Kind::ComponentRef:
      return defRef("ref");
    case Kind::TemplateRef:
      return defRef("templateRef");
    case Kind::MaterialRef:
      return defRef("materialRef");
    case Kind::EventList:
      return defRef("eventList");
    case Kind::Enum: {
      // With no descriptor there are no names to list, so any integer or string passes.
      if (!k.enumDesc) return {{"type", json::array({"integer", "string"})}};
      const std::string name = "enum_" + k.enumDesc->name;
      // The definition is made once and found again by name, so enum names must be unique among
      // all registered types. The same goes for records below.
      if (!defs_.contains(name)) defs_[name] = enumSchema(*k.enumDesc);
      return defRef(name);
    }
    case Kind::Record: {
      if (!k.record) return {{"type", "object"}};
      const std::string name = "record_" + k.record->name;
      if (!defs_.contains(name)) {
        defs_[name] = json::object();  // reserved first: a record may hold itself in a list
        json props = json::object();
        // field() can reach this record again or add other definitions. An inner use finds the
        // reserved entry and returns just a `$ref`, which ends the recursion; the properties
        // gather in a local and replace the placeholder afterwards. No defaults are passed for
        // record fields.
        for (const FieldDesc& f : k.record->fields) props[f.name] = field(f);
        defs_[name] = {{"title", k.record->name},
                       {"type", "object"},
                       {"properties", props},
                       {"additionalProperties", false}};
      }
      return defRef(name);
    }
    case Kind::List: {
      // A list with no element kind gets an empty item schema, which accepts anything.
      json list = {{"type", "array"}, {"items", k.element ? kind(*k.element) : json::object()}};
      // A negative size means any length; 0 is a real size and allows only the empty list.
      if (k.fixedSize >= 0) list["minItems"] = k.fixedSize, list["maxItems"] = k.fixedSize;
      // Animator parameters may also be written as an object from name to value, the form in which
      // valueToJson() gives their default, so both forms must pass.
      if (data::isAnimatorParameters(&k))
        return {{"anyOf", json::array({defRef("animatorParameters"), list})}};
      return list;
    }
  }
  // An empty schema accepts any value, so a kind that has no case above goes unchecked.
  return json::object();
}

// Lays the field's own limits, default and texts over the schema of its kind. This also works
// where the kind is a `$ref`, as draft 2020-12 applies the keywords beside a reference together
// with it.
json SchemaBuilder::field(const FieldDesc& f, const json& fallback) {
  json p = kind(*f.kind);
  const FieldLimits& limits = f.limits;
  // An ordinary limit replaces the kind's own `minimum`: a range from -128 with a limit of 0
  // starts at 0. An excluded limit has its own keyword and leaves `minimum` in place, so both
  // apply and the stricter one decides.
  if (limits.min) p[limits.minExcluded ? "exclusiveMinimum" : "minimum"] = *limits.min;
  if (limits.max) p["maximum"] = *limits.max;
  // A count of 0 leaves the kind's schema alone, which keeps the `minItems` of a list of fixed
  // size.
  if (limits.minCount > 0) p["minItems"] = limits.minCount;
  if (!fallback.is_null()) p["default"] = fallback;
  p["description"] = fieldText(f, fallback, false);
  p["markdownDescription"] = fieldText(f, fallback, true);
  return p;
}

// The properties of a component as written in "components", or, without the component key, of an
// instance's "set" entry, whose own key already names the type.
json SchemaBuilder::fieldProperties(const TypeDesc& type, bool withComponentKey) {
  json props = json::object();
  if (withComponentKey)
    props["component"] = {{"const", type.name}, {"description", "the component type"}};
  props["enabled"] = {{"type", "boolean"},
                      {"default", true},
                      {"description", "whether the component starts enabled"}};
  // Creates a component to read its starting values, or gives null for a type without a factory;
  // the is_object() test below covers that case.
  const json defaults = data::defaultFields(type);
  for (const FieldDesc& f : type.fields) {
    if (!f.levelData) continue;
    // operator[] on a const json must not be given a missing key, so contains() has to come first.
    const bool known = defaults.is_object() && defaults.contains(f.name);
    props[f.name] = field(f, known ? defaults[f.name] : json());
  }
  return props;
}

// A snippet that adds the component with every value it starts with, and an example where
// the default would leave it idle. References are left out: only the level knows them. The
// body is snippet text (`bodyText`), so that it keeps the type first and the fields in their
// order; `$`, `}` and `\` are escaped as snippet text wants them.
json SchemaBuilder::snippet(const TypeDesc& type) {
  // Plain json sorts its keys and would put a field `angle` ahead of `component`; ordered_json
  // keeps the order of insertion.
  nlohmann::ordered_json body = {{"component", type.name}};
  const json defaults = data::defaultFields(type);
  for (const FieldDesc& f : type.fields) {
    if (!f.levelData) continue;
    if (!f.example.empty()) {
      // Parses without exceptions: text that is not JSON comes back as discarded, and the field
      // falls through to its default.
      json example = json::parse(f.example, nullptr, false);
      if (!example.is_discarded()) {
        body[f.name] = std::move(example);
        continue;
      }
    }
    if (!defaults.is_object() || !defaults.contains(f.name)) continue;
    const json& value = defaults[f.name];
    // Null, such as an unset reference, and empty lists or objects stay out of the body; the
    // component starts with them anyway.
    if (value.is_null() || (value.is_array() && value.empty())) continue;
    if (value.is_object() && value.empty()) continue;
    body[f.name] = value;
  }
  std::string text;
  for (char c : body.dump(2, ' ', false, json::error_handler_t::replace)) {
    // {"a": {}} becomes {"a": {\}\}, and a JSON escape `\n` becomes `\\n`; the editor takes these
    // backslashes away when it inserts the snippet.
    if (c == '$' || c == '}' || c == '\\') text += '\\';
    text += c;
  }
  json s = {{"label", type.name}, {"bodyText", text}};
  if (!type.summary.empty()) s["description"] = type.summary;
  return s;
}

// The schema of an object key's value (ObjectKeys.h); `setPatterns` holds an instance's
// "set" entries, one pattern for each component type.
json objectKeyValue(data::ObjectKeyValue value, const json& setPatterns) {
  using data::ObjectKeyValue;
  switch (value) {
    case ObjectKeyValue::Number:
      return {{"type", "integer"}};
    case ObjectKeyValue::Id:
      // An id holds no slash, because `/` separates the steps of a path in the "set" keys.
      return {{"type", "string"}, {"minLength", 1}, {"pattern", "^[^/]+$"}};
    case ObjectKeyValue::Text:
      return {{"type", "string"}};
    case ObjectKeyValue::Bool:
      return {{"type", "boolean"}};
    case ObjectKeyValue::Layer:
      return defRef("layer");
    case ObjectKeyValue::Vector3:
      return defRef("vector3");
    case ObjectKeyValue::EulerDegrees:
      return defRef("rotation");
    case ObjectKeyValue::Components:
      return {{"type", "array"}, {"items", defRef("component")}};
    case ObjectKeyValue::Children:
      return {{"type", "array"}, {"items", defRef("object")}};
    case ObjectKeyValue::TemplateName:
      return {{"type", "string"}, {"minLength", 1}};
    case ObjectKeyValue::Sets:
      // `additionalProperties` looks at the keys that no pattern matched, so a path ending in an
      // unknown component type is refused.
      return {
          {"type", "object"}, {"patternProperties", setPatterns}, {"additionalProperties", false}};
  }
  return json::object();
}

// Writes the fixed shapes first, then the component types, then objects, files and the project.
// The component loop must finish before the object keys are made, as the "set" key takes a copy of
// the patterns it collects.
json SchemaBuilder::build() {
  const json layer = {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}};
  defs_["vector2"] = numbers(2, "number");
  defs_["vector3"] = numbers(3, "number");
  defs_["vector2Int"] = numbers(2, "integer");
  defs_["rotation"] = numbers(3, "number");
  defs_["rotation"]["description"] = "Euler angles in degrees, about Z, then X, then Y";
  // The fourth component may be left out; valueToJson() writes all four.
  defs_["color"] = {{"type", "array"},
                    {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
                    {"minItems", 3},
                    {"maxItems", 4}};
  defs_["layer"] = layer;
  // Either one integer of up to 32 bits, 4294967295 being 2^32 - 1, or a list of layers from 0 to
  // 31.
  defs_["layerMask"] = {
      {"anyOf", json::array({{{"type", "integer"}, {"minimum", 0}, {"maximum", 4294967295u}},
                             {{"type", "array"}, {"items", defRef("layer")}}})}};
  defs_["ref"] = named("ref");
  defs_["templateRef"] = named("template");
  defs_["materialRef"] = named("material");
  // Any key is accepted as a parameter name. The only string allowed as a value is "trigger".
  defs_["animatorParameters"] = {
      {"type", "object"},
      {"additionalProperties",
       {{"anyOf",
         json::array({{{"type", "number"}}, {{"type", "boolean"}}, {{"const", "trigger"}}})}}}};

  json componentNames = json::array(), allNames = json::array();
  json dispatch = json::array(), snippets = json::array();
  json setPatterns = json::object();
  for (const TypeDesc* t : TypeRegistry::instance().types()) {
    allNames.push_back(t->name);
    // Types that level data can't add are already in `allNames` by now, so an event may still
    // target them; they get no definition, snippet or pattern.
    if (!t->addable || !t->create) continue;
    componentNames.push_back(t->name);
    snippets.push_back(snippet(*t));
    json component = {{"title", t->name},
                      {"type", "object"},
                      {"properties", fieldProperties(*t, true)},
                      {"required", json::array({"component"})},
                      {"additionalProperties", false}};
    if (!t->summary.empty())
      component["description"] = t->summary, component["markdownDescription"] = t->summary;
    defs_["component_" + t->name] = std::move(component);
    // The same fields without `component`, for "set" entries. Nothing is required, since an
    // override names only what it changes.
    defs_["fields_" + t->name] = {{"type", "object"},
                                  {"properties", fieldProperties(*t, false)},
                                  {"additionalProperties", false}};
    // Applies the type's schema only to components that name it. The `required` in the condition
    // matters: `properties` alone also passes an object without the key, and every type's schema
    // would then apply to it.
    dispatch.push_back({{"if",
                         {{"properties", {{"component", {{"const", t->name}}}}},
                          {"required", json::array({"component"})}}},
                        {"then", defRef("component_" + t->name)}});
    // For a type Light this matches "Light", "lamp/Light" and "a/b/Light", but not "MyLight".
    // Patterns are not anchored by themselves, hence `^` and `$`.
    setPatterns["^([^/]+/)*" + regexEscape(t->name) + "$"] = defRef("fields_" + t->name);
  }
  // The enum is what refuses unknown type names: for them no condition in `dispatch` holds, so the
  // rest would let them pass.
  defs_["component"] = {{"type", "object"},
                        {"properties", {{"component", {{"enum", componentNames}}}}},
                        {"required", json::array({"component"})},
                        {"allOf", dispatch},
                        {"defaultSnippets", snippets}};

  // The target is spelled out instead of using `ref`, as it also needs a component type and may
  // not be null. Arguments are checked only for being an array.
  defs_["eventEntry"] = {
      {"type", "object"},
      {"properties",
       {{"target",
         {{"type", "object"},
          {"properties",
           {{"ref", {{"type", "string"}, {"minLength", 1}}}, {"component", {{"enum", allNames}}}}},
          {"required", json::array({"ref", "component"})},
          {"additionalProperties", false}}},
        {"method", {{"type", "string"}, {"minLength", 1}}},
        {"args", {{"type", "array"}}}}},
      {"required", json::array({"target", "method"})},
      {"additionalProperties", false}};
  defs_["eventList"] = {{"type", "array"}, {"items", defRef("eventEntry")}};

  json plain = json::object(), instance = json::object();
  for (const data::ObjectKeyInfo& k : data::kObjectKeys) {
    if (!k.plain && !k.instance) continue;
    json p = objectKeyValue(k.value, setPatterns);
    p["description"] = p["markdownDescription"] = k.description;
    // A default in the key table must be valid JSON or be left empty: this parse() throws on
    // anything else.
    if (!k.defaultJson.empty()) p["default"] = json::parse(k.defaultJson);
    // Copied here and moved on the next line, because one key may belong to both forms.
    if (k.plain) plain[std::string(k.name)] = p;
    if (k.instance) instance[std::string(k.name)] = std::move(p);
  }
  const std::string templateKey(data::objectKeyName(data::ObjectKey::Template));
  // Returns the plain form first and the instance form second; the callers unpack the pair in that
  // order.
  auto objectDefs = [&](bool topOfFile) {
    json plainKeys = plain, instanceKeys = instance;
    // The top object of a file may name its schema for editors; the loader skips that key
    // there, and only there.
    if (topOfFile) plainKeys["$schema"] = instanceKeys["$schema"] = {{"type", "string"}};
    return std::pair{
        json{{"type", "object"}, {"properties", plainKeys}, {"additionalProperties", false}},
        json{{"type", "object"},
             {"properties", instanceKeys},
             {"required", json::array({templateKey})},
             {"additionalProperties", false}}};
  };
  auto [plainObject, instanceObject] = objectDefs(false);
  defs_["plainObject"] = std::move(plainObject);
  defs_["instance"] = std::move(instanceObject);
  // The template key alone decides the form. With if/then/else, mistakes are reported against the
  // chosen form rather than against both.
  const json isInstance = {{"type", "object"}, {"required", json::array({templateKey})}};
  defs_["object"] = {
      {"if", isInstance}, {"then", defRef("instance")}, {"else", defRef("plainObject")}};
  auto [plainFile, instanceFile] = objectDefs(true);
  // Makes the same choice as `object`, but allows `$schema`. Children still go through `object`,
  // which refuses it.
  defs_["template"] = {{"if", isInstance}, {"then", instanceFile}, {"else", plainFile}};
  defs_["scene"] = {{"type", "object"},
                    {"properties",
                     {{"$schema", {{"type", "string"}}},
                      {"name", {{"type", "string"}}},
                      {"objects", {{"type", "array"}, {"items", defRef("object")}}}}},
                    {"additionalProperties", false}};
  json shaders = json::array();
  for (const Shader& s : Shader::builtIn()) shaders.push_back(s.name());
  defs_["material"] = {
      {"type", "object"},
      {"properties",
       {{"$schema", {{"type", "string"}}},
        {"shader", {{"enum", shaders}}},
        {"color", defRef("color")},
        {"floats", {{"type", "object"}, {"additionalProperties", {{"type", "number"}}}}}}},
      {"additionalProperties", false}};
  // A default-constructed value supplies the defaults, so the schema follows changes to the
  // struct. The bounds below are written out here and do not.
  const ProjectSettings defaults;
  defs_["settings"] = json{{"type", "object"},
                           {"properties",
                            {{"fixedDeltaTime",
                              {{"type", "number"},
                               {"minimum", 0.0001},
                               {"maximum", 1},
                               {"default", data::numberJson(defaults.fixedDeltaTime)}}},
                             {"maximumDeltaTime",
                              {{"type", "number"},
                               {"exclusiveMinimum", 0},
                               {"maximum", 10},
                               {"default", data::numberJson(defaults.maximumDeltaTime)}}},
                             {"gravity", defRef("vector3")},
                             {"layerCollisions",
                              {{"type", "object"},
                               {"properties",
                                {{"ignore",
                                  {{"type", "array"},
                                   {"items",
                                    {{"type", "array"},
                                     {"items", defRef("layer")},
                                     {"minItems", 2},
                                     {"maxItems", 2}}}}}}},
                               {"additionalProperties", false}}}}},
                           {"additionalProperties", false}};
  const float gravity[3] = {defaults.gravity.x, defaults.gravity.y, defaults.gravity.z};
  // Added afterwards, beside the `$ref` to `vector3`, so that the shared definition carries no
  // default.
  defs_["settings"]["properties"]["gravity"]["default"] = data::vectorJson(gravity, 3);
  // Accepts the content itself or a path to it. Any string passes: the schema doesn't look into
  // the file.
  auto fileOr = [](const char* def) {
    return json{
        {"anyOf", json::array({{{"type", "string"}, {"description", "a path to a file holding it"}},
                               defRef(def)})}};
  };
  // Only `scenes` is required, with at least one entry. A template written inline is checked as
  // `object`, so it can't hold `$schema` as a template file can.
  defs_["project"] = {
      {"type", "object"},
      {"properties",
       {{"$schema", {{"type", "string"}}},
        {"settings", defRef("settings")},
        {"scenes", {{"type", "array"}, {"minItems", 1}, {"items", fileOr("scene")}}},
        {"templates", {{"type", "object"}, {"additionalProperties", fileOr("object")}}},
        {"materials", {{"type", "object"}, {"additionalProperties", fileOr("material")}}}}},
      {"required", json::array({"scenes"})},
      {"additionalProperties", false}};
  // Copies `defs_`, so each definition has to be in place before this statement.
  return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
          {"$id", "urn:troopline:project"},
          {"title", "troopline project"},
          {"description",
           "project.json; scene files validate against #/$defs/scene, template files against "
           "#/$defs/template"},
          {"$ref", "#/$defs/project"},
          {"$defs", defs_}};
}

}  // namespace

// Built anew on every call from the registry as it stands, so types must be registered beforehand
// to appear.
json projectSchema() {
  return SchemaBuilder().build();
}

}  // namespace tl
