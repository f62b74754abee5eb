// Project::load: reads project.json and every file it names, checks it all, and builds it
// once as template objects in a scratch world to find what only built objects reveal.
#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "platform/data/internal/Builder.h"
#include "platform/data/internal/KindText.h"
#include "platform/data/internal/LevelReader.h"
#include "platform/data/internal/Locate.h"
#include "platform/data/internal/ProjectFiles.h"
#include "platform/ui/Material.h"

namespace tl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using data::LevelReader;
using data::quote;

// Loads one project in a fixed order: run() reads the project file, fills data_ through
// settings(), materials(), templates() and scenes(), then checks the templates as a graph and
// finally builds everything once. Problems are appended to errors_ and reading goes on where it
// can, so one run reports many; the content is fit for use only if none were added. uses_ and
// sizes_ are parallel to data_->templates and hold nothing useful before collectUses() and
// checkSizes() have run.
class Loader {
 public:
  Loader(const fs::path& root, std::vector<Diagnostic>& errors) : files_(root), errors_(errors) {}

  std::shared_ptr<Project::Data> run(const std::string& projectFile);

 private:
  void error(const std::string& file, const std::string& place, std::string message) {
    errors_.push_back({file, place, std::move(message)});
  }
  // An inline value, or the content of the file a string names.
  std::optional<json> inlineOrFile(const json& v, const std::string& place, std::string& file,
                                   std::size_t maxObjects = data::kMaxProjectObjects);
  void settings(const json& j);
  void materials(const json& j);
  void templates(const json& j);
  void scenes(const json& j);
  void collectUses();
  void checkTemplateCycles();
  void checkSizes();
  std::size_t treeSize(const data::LevelObject& o) const;

  data::ProjectFiles files_;
  std::vector<Diagnostic>& errors_;
  std::shared_ptr<Project::Data> data_;
  // Also marks inline content: a value whose file equals this name was written in the project file
  // itself.
  std::string projectFile_;
  std::vector<std::vector<std::size_t>> uses_;  // by template: the templates it places
  std::vector<std::size_t> sizes_;              // by template: objects it expands to
  // Set when the whole project is too big, so that run() skips building it.
  bool tooLarge_ = false;
};

// Gravity beyond this in any axis (metres per second squared) is refused.
constexpr int kMaxGravity = 1000000;

// Accepts a finite JSON number. out is overwritten even when a non-finite number makes the result
// false.
bool readNumber(const json& v, double& out) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  return std::isfinite(out);
}

// A file's own "$schema" key (written for editors) is not level data.
json withoutSchemaKey(json j) {
  if (j.is_object()) j.erase("$schema");
  return j;
}

// An empty result means the problem has already been reported, so callers just move on. file
// receives the name to use in later messages, and stays untouched when the path cannot be
// resolved.
std::optional<json> Loader::inlineOrFile(const json& v, const std::string& place, std::string& file,
                                         std::size_t maxObjects) {
  if (!v.is_string()) {
    file = projectFile_;
    return v;
  }
  auto relative = files_.resolve(v.get<std::string>(), projectFile_, place, errors_);
  if (!relative) return std::nullopt;
  file = *relative;
  auto content = files_.read(file, errors_, maxObjects);
  if (!content) return std::nullopt;
  return withoutSchemaKey(std::move(*content));
}

// A number or vector that fails its check is reported and leaves the default in place, so the
// remaining keys are still checked.
void Loader::settings(const json& j) {
  ProjectSettings& s = data_->settings;
  if (!j.is_object())
    return error(projectFile_, "settings", "expected an object, got " + data::describeJson(j));
  bool fixedRead = false;
  for (auto& [key, v] : j.items()) {
    const std::string place = "settings " + key;
    double d = 0;
    if (key == "fixedDeltaTime") {
      if (!readNumber(v, d) || d < 0.0001 || d > 1)
        error(projectFile_, place,
              "expected seconds from 0.0001 to 1, got " + data::describeJson(v));
      else
        s.fixedDeltaTime = static_cast<float>(d), fixedRead = true;
    } else if (key == "maximumDeltaTime") {
      if (!readNumber(v, d) || d <= 0 || d > 10)
        error(projectFile_, place,
              "expected seconds above 0, up to 10, got " + data::describeJson(v));
      else
        s.maximumDeltaTime = static_cast<float>(d);
    } else if (key == "gravity") {
      if (!v.is_array() || v.size() != 3) {
        error(projectFile_, place, "expected a vector [x, y, z], got " + data::describeJson(v));
        continue;
      }
      // All three axes are collected before gravity is assigned, so a bad axis does not leave it
      // half changed.
      double g[3];
      bool ok = true;
      for (int i = 0; i < 3 && ok; ++i) {
        const std::string axis = place + "[" + std::to_string(i) + "]";
        if (!v[i].is_number()) {
          error(projectFile_, place, "expected a vector [x, y, z], got " + data::describeJson(v));
          ok = false;
          break;
        }
        g[i] = v[i].get<double>();
        // Tested while still a double, since 1e39 is a valid double but has no finite float.
        if (!data::fitsFloat(g[i])) {
          error(projectFile_, axis, data::outOfRange(data::floatRange(), v[i]));
          ok = false;
        } else if (std::fabs(g[i]) >= kMaxGravity) {
          // A pull that strong sends every body out of any track in one step.
          error(projectFile_, axis,
                data::outOfRange(fmt::format("a number between -{0} and {0}", kMaxGravity), v[i]));
          ok = false;
        }
      }
      if (ok)
        s.gravity =
            Vector3(static_cast<float>(g[0]), static_cast<float>(g[1]), static_cast<float>(g[2]));
    } else if (key == "layerCollisions") {
      if (!v.is_object()) {
        error(projectFile_, place,
              "expected {\"ignore\": [[a, b], ...]}, got " + data::describeJson(v));
        continue;
      }
      for (auto& [lk, lv] : v.items()) {
        if (lk != "ignore") {
          error(projectFile_, place, "unknown key " + quote(lk));
          continue;
        }
        if (!lv.is_array()) {
          error(projectFile_, place + " ignore", "expected a list of layer pairs [[a, b], ...]");
          continue;
        }
        s.ignoredLayerPairs.clear();  // the list written replaces the default one
        for (std::size_t i = 0; i < lv.size(); ++i) {
          const json& pair = lv[i];
          // is_number_integer() is true for both signed and unsigned numbers, so each is compared
          // in its own 64-bit type before narrowing. A value of 4294967301 would otherwise become
          // 5 in a 32-bit int and pass.
          auto isLayer = [](const json& l) {
            return l.is_number_integer() && !l.is_number_unsigned()
                       ? l.get<std::int64_t>() >= 0 && l.get<std::int64_t>() <= 31
                       : l.is_number_unsigned() && l.get<std::uint64_t>() <= 31;
          };
          if (!pair.is_array() || pair.size() != 2 || !isLayer(pair[0]) || !isLayer(pair[1]))
            error(
                projectFile_, place + " ignore[" + std::to_string(i) + "]",
                "expected a pair of layers [a, b], each 0 to 31, got " + data::describeJson(pair));
          else
            s.ignoredLayerPairs.emplace_back(pair[0].get<int>(), pair[1].get<int>());
        }
      }
    } else {
      error(projectFile_, "settings", "unknown setting " + quote(key));
    }
  }
  // Compared after the loop, once both values are final. With only "fixedDeltaTime": 0.5 written,
  // the default maximum of 0.3333 is too small and is reported.
  if (s.maximumDeltaTime < s.fixedDeltaTime && (fixedRead || j.contains("maximumDeltaTime")))
    error(projectFile_, "settings maximumDeltaTime", "must be at least fixedDeltaTime");
}

void Loader::materials(const json& j) {
  if (!j.is_object())
    return error(projectFile_, "materials", "expected an object of materials by name");
  for (auto& [name, v] : j.items()) {
    // Registered even when broken, so that what names it is not reported as well.
    data_->materialIndex.emplace(name, data_->materials.size());
    // m stays valid for this round of the loop because materials grows only at this line.
    data::LevelMaterial& m = data_->materials.emplace_back();
    m.name = name;
    m.shader = Shader::standard().name();
    const std::string place = "materials " + quote(name);
    std::string file;
    auto content = inlineOrFile(v, place, file);
    if (!content) continue;
    // A material in its own file is the whole document, so its place is empty.
    const std::string here = file == projectFile_ ? place : "";
    if (!content->is_object()) {
      error(file, here,
            "expected a material {\"shader\": ..., \"color\": ...}, got " +
                data::describeJson(*content));
      continue;
    }
    for (auto& [key, mv] : content->items()) {
      if (key == "shader") {
        if (!mv.is_string() || !Shader::find(mv.get_ref<const std::string&>())) {
          std::string known;
          for (const Shader& s : Shader::builtIn()) known += (known.empty() ? "" : ", ") + s.name();
          error(file, here, "unknown shader " + data::describeJson(mv) + " (one of " + known + ")");
        } else {
          m.shader = mv.get<std::string>();
        }
      } else if (key == "color") {
        // Alpha starts at 1, so three components give an opaque colour: [1, 0, 0] becomes (1, 0,
        // 0, 1).
        double c[4] = {0, 0, 0, 1};
        bool good = mv.is_array() && (mv.size() == 3 || mv.size() == 4);
        for (std::size_t i = 0; good && i < mv.size(); ++i)
          good = readNumber(mv[i], c[i]) && c[i] >= 0 && c[i] <= 1;
        if (!good) {
          error(file, here,
                "\"color\" must be [r, g, b, a], each 0 to 1, got " + data::describeJson(mv));
        } else {
          m.color = Color{static_cast<float>(c[0]), static_cast<float>(c[1]),
                          static_cast<float>(c[2]), static_cast<float>(c[3])};
        }
      } else if (key == "floats") {
        if (!mv.is_object()) {
          error(file, here, "\"floats\" must be an object of numbers by property name");
          continue;
        }
        for (auto& [property, fv] : mv.items()) {
          double d;
          // Checked ahead of readNumber(), which would accept a number too large for float and
          // leave the cast to overflow.
          if (fv.is_number() && !data::fitsFloat(fv.get<double>())) {
            error(file, here,
                  "float property " + quote(property) + ": " +
                      data::outOfRange(data::floatRange(), fv));
          } else if (!readNumber(fv, d)) {
            error(file, here, "float property " + quote(property) + " must be a number");
          } else {
            m.floats.emplace_back(property, static_cast<float>(d));
          }
        }
      } else {
        error(file, here, "unknown key " + quote(key) + " of a material");
      }
    }
  }
}

void Loader::templates(const json& j) {
  if (!j.is_object())
    return error(projectFile_, "templates", "expected an object of templates by name");
  // Every name first: templates refer to each other in any order.
  for (auto& [name, v] : j.items()) {
    data::LevelTemplate t;
    t.name = name;
    t.place = "templates " + quote(name);
    if (name.empty()) error(projectFile_, t.place, "a template needs a name");
    data_->templateIndex.emplace(t.name, data_->templates.size());
    data_->templates.push_back(std::move(t));
  }
  // The second pass reads the trees, with i following the same iteration order as the first. The
  // templates list no longer grows, so the reference t stays valid throughout.
  std::size_t i = 0;
  for (auto& [name, v] : j.items()) {
    data::LevelTemplate& t = data_->templates[i++];
    // kMaxObjects caps the objects written in one template file; an inline template was counted
    // when the project file was read.
    auto content = inlineOrFile(v, t.place, t.file, data::kMaxObjects);
    if (!content) continue;
    LevelReader reader(*data_, t.file, errors_);
    auto root = reader.object(*content, t.file == projectFile_ ? t.place : "");
    if (!root) continue;
    t.root = std::move(*root);
    // Reached only when the tree has been read; the later checks and treeSize() go by this flag.
    t.usable = !name.empty();
  }
}

// A scene that cannot be read is left out of data_->scenes, which moves later indexes. The
// reported error already makes load() fail, so no Project is made with the shifted list.
void Loader::scenes(const json& j) {
  if (!j.is_array())
    return error(projectFile_, "scenes", "expected a list of scenes (paths or scene objects)");
  if (j.empty()) error(projectFile_, "scenes", "a project needs at least one scene");
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string place = "scenes[" + std::to_string(i) + "]";
    data::LevelScene scene;
    auto content = inlineOrFile(j[i], place, scene.file, data::kMaxObjects);
    if (!content) continue;
    scene.place = scene.file == projectFile_ ? place : "";
    // "scenes/main.json" is named "main" and an inline scene at index 2 "Scene 2", unless a "name"
    // key replaces it.
    scene.name =
        j[i].is_string() ? fs::path(scene.file).stem().string() : "Scene " + std::to_string(i);
    if (!content->is_object()) {
      error(scene.file, scene.place,
            "expected a scene {\"name\": ..., \"objects\": [...]}, got " +
                data::describeJson(*content));
      continue;
    }
    LevelReader reader(*data_, scene.file, errors_);
    for (auto& [key, v] : content->items()) {
      if (key == "name") {
        if (v.is_string())
          scene.name = v.get<std::string>();
        else
          error(scene.file, scene.place, "\"name\" must be a string, got " + data::describeJson(v));
      } else if (key == "objects") {
        scene.objects = reader.objects(v, scene.place);
      } else {
        error(scene.file, scene.place, "unknown key " + quote(key) + " of a scene");
      }
    }
    data_->scenes.push_back(std::move(scene));
  }
}

// The templates each template places, as indexes into data_->templates.
void Loader::collectUses() {
  // A template placed several times is listed each time; both searches below cope because they
  // mark the templates they have visited.
  uses_.assign(data_->templates.size(), {});
  std::vector<const data::LevelObject*> stack;
  for (std::size_t i = 0; i < data_->templates.size(); ++i) {
    stack.push_back(&data_->templates[i].root);
    while (!stack.empty()) {
      const data::LevelObject* o = stack.back();
      stack.pop_back();
      if (auto it = data_->templateIndex.find(o->templateName); it != data_->templateIndex.end())
        uses_[i].push_back(it->second);
      for (auto& c : o->children) stack.push_back(&c);
    }
  }
}

// Depth-first over the templates with an explicit stack: chains of templates may be as long
// as the project has templates.
void Loader::checkTemplateCycles() {
  // Open means on the current path, Done means everything below has been followed. A use that
  // leads to an Open template closes a cycle, while one that leads to a Done template was already
  // explored and needs no second visit.
  enum class Mark { None, Open, Done };
  auto& templates = data_->templates;
  std::vector<Mark> mark(templates.size(), Mark::None);
  std::vector<bool> inCycle(templates.size(), false);
  std::vector<std::pair<std::size_t, std::size_t>> path;  // template, next use to follow
  for (std::size_t start = 0; start < templates.size(); ++start) {
    if (mark[start] != Mark::None) continue;
    mark[start] = Mark::Open;
    path.push_back({start, 0});
    while (!path.empty()) {
      // These references point into path, so nextUse is advanced before push_back() can move its
      // elements, and neither is touched afterwards.
      auto& [current, nextUse] = path.back();
      if (nextUse == uses_[current].size()) {
        mark[current] = Mark::Done;
        path.pop_back();
        continue;
      }
      const std::size_t next = uses_[current][nextUse++];
      if (mark[next] == Mark::None) {
        mark[next] = Mark::Open;
        path.push_back({next, 0});
      } else if (mark[next] == Mark::Open) {
        // An Open template is on the path, so the search finds it. If A places B and B places A,
        // the path is A, B and the chain reads "A -> B -> A".
        auto from =
            std::find_if(path.begin(), path.end(), [&](auto& p) { return p.first == next; });
        std::string chain;
        for (auto it = from; it != path.end(); ++it) {
          chain += templates[it->first].name + " -> ";
          inCycle[it->first] = true;
        }
        chain += templates[next].name;
        const data::LevelTemplate& t = templates[next];
        error(t.file.empty() ? projectFile_ : t.file, t.file == projectFile_ ? t.place : "",
              "template " + quote(t.name) + " contains itself: " + chain);
      }
    }
  }
  // A template that merely places a member of a cycle stays usable; treeSize() counts the unusable
  // one as 0.
  for (std::size_t i = 0; i < templates.size(); ++i)
    if (inCycle[i]) templates[i].usable = false;
}

// Objects a unit's tree expands to, its instances included (sizes_ holds the templates').
std::size_t Loader::treeSize(const data::LevelObject& o) const {
  // One above the limit is enough to show that a tree is too large, and stopping there keeps the
  // sums from overflowing.
  constexpr std::size_t cap = data::kMaxObjects + 1;
  // An instance counts as the stored size of its template, so that size must have been computed
  // first. An unknown or unusable template counts as 0 and so adds no size error of its own.
  if (!o.templateName.empty()) {
    auto it = data_->templateIndex.find(o.templateName);
    if (it == data_->templateIndex.end() || !data_->templates[it->second].usable) return 0;
    return sizes_[it->second];
  }
  std::size_t n = 1;
  for (auto& c : o.children) n = std::min(cap, n + treeSize(c));
  return n;
}

// Works out template sizes from the innermost outwards, then the scenes, then the project total.
// If B expands to 3 objects and A is a root with two instances of B, A comes to 1 + 3 + 3 = 7.
void Loader::checkSizes() {
  const std::string limit =
      "expands to more than " + std::to_string(data::kMaxObjects) + " objects";
  auto& templates = data_->templates;
  // Sizes in an order where every template comes after the templates it places (there are
  // no cycles among usable ones any more).
  sizes_.assign(templates.size(), 0);
  std::vector<bool> done(templates.size(), false);
  std::vector<std::pair<std::size_t, std::size_t>> stack;
  for (std::size_t start = 0; start < templates.size(); ++start) {
    if (done[start] || !templates[start].usable) continue;
    stack.push_back({start, 0});
    // Marked when pushed rather than when finished, so that it is stacked only once.
    done[start] = true;
    while (!stack.empty()) {
      auto& [current, nextUse] = stack.back();
      if (nextUse < uses_[current].size()) {
        const std::size_t next = uses_[current][nextUse++];
        if (!done[next] && templates[next].usable) {
          done[next] = true;
          stack.push_back({next, 0});
        }
        continue;
      }
      data::LevelTemplate& t = templates[current];
      // Every usable template placed by this one has its size by now, because its uses were all
      // followed first.
      sizes_[current] = treeSize(t.root);
      if (sizes_[current] > data::kMaxObjects) {
        error(t.file, t.file == projectFile_ ? t.place : "",
              "template " + quote(t.name) + " " + limit);
        // An oversized template now counts as 0, so those that place it are not reported too.
        t.usable = false;
        sizes_[current] = 0;
      }
      stack.pop_back();
    }
  }
  std::size_t total = 0;
  // Each size is at most kMaxObjects at this point, since larger ones were set to 0.
  for (std::size_t i = 0; i < templates.size(); ++i) total += templates[i].usable ? sizes_[i] : 0;
  for (auto& s : data_->scenes) {
    std::size_t n = 0;
    for (auto& o : s.objects) n = std::min(data::kMaxObjects + 1, n + treeSize(o));
    if (n > data::kMaxObjects) {
      error(s.file, s.place, "the scene " + limit);
      s.objects.clear();
      n = 0;
    }
    total += n;
  }
  // Many scenes and templates within their own limit can still add up to too much, so the sum has
  // a separate one.
  if (total > data::kMaxProjectObjects) {
    error(projectFile_, "",
          "the project's scenes and templates expand to more than " +
              std::to_string(data::kMaxProjectObjects) + " objects");
    tooLarge_ = true;
  }
}

// Returns null only if the project file cannot be read or is not an object. Otherwise the data
// comes back even after errors, and load() decides by the messages collected.
std::shared_ptr<Project::Data> Loader::run(const std::string& projectFile) {
  projectFile_ = projectFile;
  data_ = std::make_shared<Project::Data>();
  data_->folder = files_.root();
  auto doc = files_.read(projectFile_, errors_);
  if (!doc) return nullptr;
  if (!doc->is_object()) {
    error(projectFile_, "",
          "expected a project object {\"scenes\": [...], ...}, got " + data::describeJson(*doc));
    return nullptr;
  }
  for (auto& [key, v] : doc->items())
    if (key != "$schema" && key != "settings" && key != "scenes" && key != "templates" &&
        key != "materials")
      error(projectFile_, "", "unknown key " + quote(key) + " of a project");
  if (auto it = doc->find("settings"); it != doc->end()) settings(*it);
  // Names of materials and templates come first: scenes and templates refer to them.
  if (auto it = doc->find("materials"); it != doc->end()) materials(*it);
  if (auto it = doc->find("templates"); it != doc->end()) templates(*it);
  if (auto it = doc->find("scenes"); it != doc->end())
    scenes(*it);
  else
    error(projectFile_, "", "missing \"scenes\": a project needs at least one scene");
  // The order matters: the cycle search and the sizes both follow uses_, and the sizes need the
  // cycles broken among the usable templates.
  collectUses();
  checkTemplateCycles();
  checkSizes();
  // Building that many objects is what the limit prevents; the error is already recorded, so
  // load() still fails.
  if (tooLarge_) return data_;

  // Ids, references and the components they need are checked on built objects: a scratch
  // world builds everything as template objects, so no component wakes up.
  {
    World scratch;
    data::Assets assets;
    // One set of assets serves all scenes, so materials and templates are installed, and their
    // problems reported, once.
    data::installAssets(scratch, *data_, assets, &errors_);
    for (const data::LevelScene& s : data_->scenes) {
      data::Builder builder(scratch, *data_, assets, true, &errors_);
      builder.buildScene(s);
      builder.finish();
    }
  }
  return data_;
}

}  // namespace

// Accepts either a folder or the path of a project file, in which case the file's own folder
// becomes the root.
std::unique_ptr<Project> Project::load(const fs::path& folder, std::vector<Diagnostic>& errors) {
  std::vector<Diagnostic> found;
  std::error_code ec;
  fs::path root = folder;
  std::string projectFile = "project.json";
  if (fs::is_regular_file(folder, ec)) {
    // A bare name such as "demo.json" has an empty parent path, so the current directory is used.
    root = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
    projectFile = folder.filename().string();
  } else if (!fs::is_directory(folder, ec)) {
    errors.push_back({folder.string(), "", "no such project folder"});
    return nullptr;
  }
  Loader loader(root, found);
  auto data = loader.run(projectFile);
  // Problems of a template show once, however many instances repeat them.
  std::set<std::string> seen;
  // The caller's list may already hold entries, so failure is judged by growth.
  const std::size_t before = errors.size();
  // Runs before the comparison because text() includes the line and column.
  data::locate(found, root);
  for (Diagnostic& d : found)
    if (seen.insert(d.text()).second) errors.push_back(std::move(d));
  if (!data || errors.size() != before) return nullptr;
  // The constructor is private, which std::make_unique cannot reach.
  return std::unique_ptr<Project>(new Project(std::move(data)));
}

}  // namespace tl
