#pragma once
// The checked content of a project, as the reader leaves it and the builder uses it. Values
// are already converted to the kind of their field; what names other things (object ids,
// templates, materials, event targets) stays symbolic until a build resolves it.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/TypeDesc.h"
#include "platform/core/Value.h"
#include "platform/data/Project.h"

namespace tl::data {

struct LevelEvent;

struct LevelValue {
  enum class Type { None, Plain, Ref, Template, Material, List, Record, Events };
  Type type = Type::None;          // None: null, no reference
  Value plain;                     // Plain
  std::string name;                // Ref: the object id; Template, Material: the asset's name
  std::vector<LevelValue> items;   // List: the elements; Record: the fields written
  std::string fieldName;           // an item of a Record: the field's name
  std::vector<LevelEvent> events;  // Events
  const KindDesc* kind = nullptr;  // the kind it was read as
  std::string place;               // where it was written, for resolution errors
};

// One event-list entry (or one input-script call): the overload is chosen when read.
struct LevelEvent {
  std::string targetId;
  const TypeDesc* component = nullptr;
  const OperationDesc* operation = nullptr;
  std::optional<std::vector<LevelValue>> args;  // absent: the event's own arguments
  std::string place;
};

struct FieldSet {
  const FieldDesc* field = nullptr;
  LevelValue value;
};

struct LevelComponent {
  const TypeDesc* type = nullptr;
  std::optional<bool> enabled;
  std::vector<FieldSet> fields;
  std::string place;
};

// "set" of a template instance: the first component of `type` on the inner object
// `innerId` (empty: the instance's root).
struct LevelSet {
  std::string innerId;
  const TypeDesc* type = nullptr;
  std::optional<bool> enabled;
  std::vector<FieldSet> fields;
  std::string place;
};

struct LevelObject {
  std::string place;
  std::optional<std::string> id, name;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<Vector3> position, rotation, scale;
  std::vector<LevelComponent> components;
  std::vector<LevelObject> children;
  // A template instance: the template's name (empty for a plain object) and its "set".
  std::string templateName;
  std::vector<LevelSet> sets;
};

// Objects of one file-level unit (a scene or a template) share one id space.
struct LevelScene {
  std::string file;   // relative to the project folder
  std::string place;  // "scenes[1]" when written inside project.json, else empty
  std::string name;
  std::vector<LevelObject> objects;
};

struct LevelTemplate {
  std::string name;
  std::string file;
  std::string place;
  LevelObject root;
  bool usable = false;  // read without a fatal problem (instances of it can be built)
};

struct LevelMaterial {
  std::string name;
  std::string shader;
  Color color = Color::white();
  std::vector<std::pair<std::string, float>> floats;
};

}  // namespace tl::data

namespace tl {

struct Project::Data {
  std::filesystem::path folder;
  ProjectSettings settings;
  std::vector<data::LevelScene> scenes;
  std::vector<data::LevelTemplate> templates;                     // in the order of their names
  std::vector<data::LevelMaterial> materials;                     // likewise
  std::map<std::string, std::size_t, std::less<>> templateIndex;  // name -> templates[i]
  std::map<std::string, std::size_t, std::less<>> materialIndex;  // name -> materials[i]

  const data::LevelTemplate* findTemplate(std::string_view name) const {
    auto it = templateIndex.find(name);
    return it == templateIndex.end() ? nullptr : &templates[it->second];
  }
  bool hasMaterial(std::string_view name) const { return materialIndex.count(name) > 0; }
};

}  // namespace tl
