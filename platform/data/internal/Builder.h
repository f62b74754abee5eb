#pragma once
// Builds checked level data into a world: the objects of a scene or of a template (template
// instances expanded from their template's description, with their overrides and "set"),
// then, once every object of the build exists, every field value, so that references can
// point anywhere in the unit. Used by installed projects and by the loader's trial build,
// which builds everything as template objects (nothing awakens) to find the problems only
// built objects reveal: ids that name nothing, components a reference needs.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/data/internal/Limits.h"
#include "platform/data/internal/ProjectData.h"

namespace tl::data {

// The project's materials and template roots in a world.
struct Assets {
  std::map<std::string, Handle, std::less<>> templates;
  std::map<std::string, Handle, std::less<>> materials;
};

struct Problem {
  std::string place;
  std::string message;
};

// Turns a level value into a value: object ids through `findObject`, assets by name.
class Resolver {
 public:
  using FindObject = std::function<GameObject*(const std::string&)>;
  Resolver(FindObject findObject, const Assets& assets, std::string missingHint = {})
      : findObject_(std::move(findObject)), assets_(assets), missingHint_(std::move(missingHint)) {}

  Value resolve(const LevelValue& v, std::vector<Problem>& problems) const;
  // The component an event entry calls, or nullptr after reporting.
  Component* target(const LevelEvent& e, std::vector<Problem>& problems) const;

 private:
  GameObject* object(const std::string& id, const std::string& place,
                     std::vector<Problem>& problems) const;

  FindObject findObject_;
  const Assets& assets_;
  std::string missingHint_;
};

// Where a built component was written, for the warnings of `troopline validate`.
struct Origin {
  Component* component = nullptr;
  std::string file;
  std::string place;
  bool inTemplate = false;  // built as a project template rather than as a scene's object
};

class Builder {
 public:
  // `errors` null: problems go to the debug log (an installed project was checked already).
  Builder(World& world, const Project::Data& project, Assets& assets, bool asTemplates,
          std::vector<Diagnostic>* errors);

  // A template's objects as template objects; its root is registered in the assets.
  void buildTemplate(const LevelTemplate& t);
  void buildScene(const LevelScene& scene);
  // Sets every field recorded by the builds so far, in the order they were written.
  void finish();
  // Records every component built from now on, in creation order.
  void recordOrigins(std::vector<Origin>* origins) { origins_ = origins; }

 private:
  struct Scope {
    std::map<std::string, GameObject*, std::less<>> ids;
    std::string templateName;  // empty for a scene
  };
  struct Task {
    Component* component;
    const FieldDesc* field;
    const LevelValue* value;
    const Scope* scope;
    const std::string* file;
  };

  GameObject* build(const LevelObject& written, Transform* parent, Scope& scope,
                    const std::optional<std::string>& idPrefix, const std::string& file, int depth);
  GameObject* buildInstance(const LevelObject& written, Transform* parent, Scope& scope,
                            const std::optional<std::string>& idPrefix, const std::string& file,
                            int depth);
  static void nameAfterTemplate(GameObject& root, const LevelTemplate& t);
  static void applySharedKeys(const LevelObject& written, GameObject& o);
  void report(const std::string& file, const std::string& place, std::string message);

  World& world_;
  const Project::Data& project_;
  Assets& assets_;
  bool asTemplates_;
  std::vector<Diagnostic>* errors_;
  std::deque<Scope> scopes_;
  std::vector<Task> tasks_;
  std::size_t made_ = 0;
  bool overBudget_ = false;
  std::vector<Origin>* origins_ = nullptr;
  bool buildingTemplate_ = false;
};

// Creates the project's materials in the world's MaterialStore and builds its templates.
void installAssets(World& world, const Project::Data& project, Assets& assets,
                   std::vector<Diagnostic>* errors, std::vector<Origin>* origins = nullptr);

}  // namespace tl::data
