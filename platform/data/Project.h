#pragma once
// A game project read from its folder (project.json, its scenes, templates and
// materials; the format is described in docs/level-format.md), checked as a whole, and
// installed into a world.
//
//   std::vector<tl::Diagnostic> errors;
//   auto project = tl::Project::load("games/demo", errors);
//   if (!project) { for (auto& e : errors) std::cerr << e.text() << '\n'; return 2; }
//   tl::World world;
//   project->install(world);
//   world.loadSceneNow(0);
//
// Every value is read through the type registry's descriptions (TypeDesc, RecordDesc,
// EnumDesc): the loader, the dump and the schema know no field of their own.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Math.h"

namespace tl {

class World;
class GameObject;
struct InputScript;

// One problem of a project or an input file: the file (relative to the project folder),
// the place in it (`objects[2] "Gate" components[1] GatePart`) and what is wrong.
struct Diagnostic {
  std::string file;
  std::string place;
  std::string message;
  // What to do about it; warnings always say, errors may.
  std::string hint;
  enum class Severity { Error, Warning } severity = Severity::Error;
  // The place as a JSON Pointer (`/objects/2/components/1`) and where that value starts in
  // the file (0 when not known).
  std::string pointer;
  int line = 0, column = 0;
  // A short name of the kind of problem, for tools: "unknown-field", "empty-mask", ...
  std::string code;
  // `error: scenes/main.json: objects[2] "Gate" components[1] GatePart: unknown field "_cout";
  // did you mean "_count"? (at /objects/2/components/1/_cout, line 12, column 20)`,
  // `warning: <file>: <place>: <what>; <what to do> (at ...)`
  std::string text() const;
  // The same as one JSON object: severity, code, file, pointer, line, column, message, hint.
  nlohmann::json json() const;
};

struct ProjectSettings {
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.3333f;
  Vector3 gravity{0, -9.81f, 0};
  // Layers 0..31, each pair as written; a project that names the list replaces these.
  std::vector<std::pair<int, int>> ignoredLayerPairs{{9, 9}, {7, 13}};
};

class Project {
 public:
  ~Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // Reads and checks the whole project folder (its project.json and every file it
  // names). On any problem returns nullptr and appends to `errors` every problem found,
  // not just the first. Never reads outside the folder.
  static std::unique_ptr<Project> load(const std::filesystem::path& folder,
                                       std::vector<Diagnostic>& errors);

  const ProjectSettings& settings() const;
  int sceneCount() const;
  // The scene's "name" (its file name without extension when it has none).
  std::string sceneName(int buildIndex) const;

  // Installs the project into a world: the settings (fixed step, maximum frame time,
  // gravity, the layer collision matrix), the materials, the templates (as template
  // objects) and the scene list, whose builders create each scene's objects with every
  // field set and every event list bound. Loads no scene.
  void install(World& world) const;

  // Runs one event-list entry against the live objects, e.g.
  //   {"target": {"ref": "levels", "component": "LevelManagement"},
  //    "method": "NextLevel", "args": []}
  // Ids are those of the live objects (the loaded scene's and the kept ones). Returns
  // an empty string on success, else what is wrong (nothing is called then).
  std::string call(World& world, const nlohmann::json& callEntry) const;

  // The live object with that level-data id (`gate1/left`), kept objects included; when
  // a kept object and one of the loaded scene share an id, the most recently created.
  GameObject* findById(World& world, const std::string& id) const;

  // What will make the project do nothing although it loads: fields left empty that a
  // component needs, components it looks up that no scene has, and the cross-object checks
  // the component types describe. Warnings, in the order the files are written.
  std::vector<Diagnostic> lint() const;
  // An input script (read from `path`, named `file` in messages) against the project: ids
  // that some scene holds, objects with the component an action needs, drags inside the
  // slider's range.
  std::vector<Diagnostic> checkInput(const InputScript& script, const std::string& file,
                                     const std::filesystem::path& path) const;

  struct Data;  // the checked content; defined in ProjectData.h
  const Data& data() const { return *data_; }

 private:
  explicit Project(std::shared_ptr<const Data> data);
  std::shared_ptr<const Data> data_;
};

// The live objects of a world as one JSON document (see docs/level-format.md, "Dump").
nlohmann::json dumpWorld(World& world);
// JSON Schema (draft 2020-12) of project, scene and template files, built from the
// registry; separate files validate through "$defs" ("#/$defs/scene", "#/$defs/object").
nlohmann::json projectSchema();
// The registry (components, records, enumerations) as JSON, and as a readable listing.
nlohmann::json componentsJson();
std::string componentsText();

}  // namespace tl
