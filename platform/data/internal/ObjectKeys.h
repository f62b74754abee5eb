#pragma once
// The keys of a level object and of a dumped object, in one table. The reader takes the keys
// it accepts from here (and suggests them for a misspelt one), the schema describes each one
// from here, and the dump writes its keys in this order. A new key is added here first; the
// switches over ObjectKey in the reader, the builder's helpers, the schema and the dump have
// no default case, so the build then names every place that has to handle it.
#include <string_view>

namespace tl::data {

enum class ObjectKey {
  Iid,
  Id,
  Name,
  Path,
  Kept,
  Active,
  Layer,
  Position,
  Rotation,
  Scale,
  Components,
  Children,
  Template,
  Set
};

// The kind of value a key holds, as the reader checks it and the schema describes it.
enum class ObjectKeyValue {
  Number,        // an integer the run gives out
  Id,            // a non-empty string without '/'
  Text,          // any string
  Bool,          // true or false
  Layer,         // an integer from 0 to 31
  Vector3,       // [x, y, z]
  EulerDegrees,  // [x, y, z] in degrees, turned about Z, then X, then Y
  Components,    // a list of {"component": "Type", ...}
  Children,      // a list of objects
  TemplateName,  // the name of one of the project's templates
  Sets           // {"[inner id/]Type": {field: value, ...}, ...}
};

struct ObjectKeyInfo {
  ObjectKey key;
  std::string_view name;
  ObjectKeyValue value;
  // The value an object has when the key is not written, as JSON text; empty when there is
  // none to write (the key then means "absent" or its default is described in words).
  std::string_view defaultJson;
  std::string_view description;
  bool plain;     // a plain object may write it
  bool instance;  // a template instance may write it (replacing the template root's value)
  bool dumped;    // every dumped object has it (`id` only when the object has one)
};

// In the order the dump writes them.
inline constexpr ObjectKeyInfo kObjectKeys[] = {
    {ObjectKey::Iid, "iid", ObjectKeyValue::Number, "",
     "the object's number, unique in the run (the dump's references name it)", false, false, true},
    {ObjectKey::Id, "id", ObjectKeyValue::Id, "",
     "names the object for references, input scripts and the dump; unique in its scene or "
     "template; inside an instance the instance's id prefixes it (gate1/left)",
     true, true, true},
    {ObjectKey::Name, "name", ObjectKeyValue::Text, "",
     "the object's name; defaults to the id, then to \"Object\" (a template root: to the "
     "template's name)",
     true, true, true},
    {ObjectKey::Path, "path", ObjectKeyValue::Text, "", "the names from the root, joined with '/'",
     false, false, true},
    {ObjectKey::Kept, "kept", ObjectKeyValue::Bool, "",
     "whether the object is kept across scene loads", false, false, true},
    {ObjectKey::Active, "active", ObjectKeyValue::Bool, "true",
     "the object's own active flag; an inactive object's children are inactive too", true, true,
     true},
    {ObjectKey::Layer, "layer", ObjectKeyValue::Layer, "0",
     "the physics layer, 0 to 31: the project's layer collision matrix says which layers meet",
     true, true, true},
    {ObjectKey::Position, "position", ObjectKeyValue::Vector3, "[0, 0, 0]",
     "metres, local to the parent (the dump: in the world)", true, true, true},
    {ObjectKey::Rotation, "rotation", ObjectKeyValue::EulerDegrees, "[0, 0, 0]",
     "Euler angles in degrees, about Z, then X, then Y, local to the parent (the dump: in the "
     "world)",
     true, true, true},
    {ObjectKey::Scale, "scale", ObjectKeyValue::Vector3, "[1, 1, 1]", "local to the parent", true,
     true, true},
    {ObjectKey::Components, "components", ObjectKeyValue::Components, "[]",
     "the object's components, each {\"component\": \"Type\", field: value, ...}", true, false,
     true},
    {ObjectKey::Children, "children", ObjectKeyValue::Children, "[]",
     "objects placed under this one", true, false, false},
    {ObjectKey::Template, "template", ObjectKeyValue::TemplateName, "",
     "makes the object an instance of this template", false, true, false},
    {ObjectKey::Set, "set", ObjectKeyValue::Sets, "",
     "field values that replace those of the instance's components: \"Type\" names the root's "
     "first component of that type, \"inner/Type\" that of the object with inner id inner",
     false, true, false},
};

inline const ObjectKeyInfo& objectKey(ObjectKey key) {
  for (const ObjectKeyInfo& k : kObjectKeys)
    if (k.key == key) return k;
  return kObjectKeys[0];  // not reached: every key has a row
}

inline std::string_view objectKeyName(ObjectKey key) {
  return objectKey(key).name;
}

// The row of a key written in a level file (plain object or instance), if it is one.
inline const ObjectKeyInfo* findLevelKey(std::string_view name) {
  for (const ObjectKeyInfo& k : kObjectKeys)
    if (k.name == name && (k.plain || k.instance)) return &k;
  return nullptr;
}

}  // namespace tl::data
