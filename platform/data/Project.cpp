/*
 * Puts an already checked project to use: it copies the settings into a world, hands it one
 * builder function per scene, and answers lookups and event calls against the world's live
 * objects. The project data is const and shared, so the installed scene builders read the same
 * copy as the Project. Nothing here stores the world, and each operation that needs one takes it
 * as an argument.
 */
#include "platform/data/Project.h"

#include <nlohmann/json.hpp>

#include "platform/data/internal/Builder.h"
#include "platform/data/internal/LevelReader.h"
#include "platform/data/internal/PhysicsSettings.h"
#include "platform/data/internal/ProjectData.h"
#include "platform/ui/Material.h"

namespace tl {

Project::Project(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
Project::~Project() = default;

const ProjectSettings& Project::settings() const {
  return data_->settings;
}
int Project::sceneCount() const {
  return static_cast<int>(data_->scenes.size());
}
std::string Project::sceneName(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return data_->scenes[static_cast<std::size_t>(buildIndex)].name;
}

void Project::install(World& world) const {
  world.setFixedDeltaTime(data_->settings.fixedDeltaTime);
  world.setMaximumDeltaTime(data_->settings.maximumDeltaTime);
  data::applyPhysicsSettings(world, data_->settings);
  auto assets = std::make_shared<data::Assets>();
  data::installAssets(world, *data_, *assets, nullptr);
  std::vector<SceneEntry> scenes;
  for (std::size_t i = 0; i < data_->scenes.size(); ++i) {
    // The function holds shared pointers to the data and the assets, so a scene can still be built
    // after the Project is gone. It keeps the scene's index, not a reference into the list.
    scenes.push_back({data_->scenes[i].name, [data = data_, assets, i](World& w) {
                        // Every field is set before any component of the scene wakes up.
                        World::CreationBatch batch(w);
                        data::Builder builder(w, *data, *assets, false, nullptr);
                        builder.buildScene(data->scenes[i]);
                        builder.finish();
                      }});
  }
  world.setScenes(std::move(scenes));
}

GameObject* Project::findById(World& world, const std::string& id) const {
  if (id.empty()) return nullptr;
  // The list is walked from the end, and an object whose destruction has been requested is passed
  // over, so an older one with the same id can still be found.
  const auto objects = world.objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if ((*it)->dataId() == id && !(*it)->destroyRequested()) return *it;
  return nullptr;
}

// Works in three stages, reading the entry, resolving its target and arguments, then invoking. A
// failed stage returns its messages joined with "; ".
std::string Project::call(World& world, const nlohmann::json& callEntry) const {
  auto describe = [](const std::string& place, const std::string& message) {
    return place.empty() ? message : place + ": " + message;
  };
  std::vector<Diagnostic> errors;
  data::LevelReader reader(*data_, "", errors);
  data::LevelEvent entry;
  if (!reader.eventEntry(callEntry, {}, "", entry)) {
    std::string out;
    for (auto& e : errors) out += (out.empty() ? "" : "; ") + describe(e.place, e.message);
    return out.empty() ? "not a valid call" : out;
  }
  // The world's assets as they are now: template roots by name, the first material of a name.
  data::Assets assets;
  for (GameObject* t : world.templates())
    if (!t->transform().parent() && !t->dataId().empty())
      assets.templates.emplace(t->dataId(), t->handle());
  if (MaterialStore* store = world.findSystem<MaterialStore>())
    for (std::size_t i = 0; i < store->size(); ++i)
      assets.materials.emplace(store->at(i).name(), store->at(i).handle());
  data::Resolver resolver([&](const std::string& id) { return findById(world, id); }, assets);
  std::vector<data::Problem> problems;
  Component* target = resolver.target(entry, problems);
  std::vector<Value> args;
  if (entry.args)
    for (const data::LevelValue& a : *entry.args) args.push_back(resolver.resolve(a, problems));
  // Checked before the call because target is dereferenced below and the arguments must all have
  // resolved.
  if (!problems.empty()) {
    std::string out;
    for (auto& p : problems) out += (out.empty() ? "" : "; ") + describe(p.place, p.message);
    return out;
  }
  entry.operation->invoke(*target, args);
  return "";
}

}  // namespace tl
