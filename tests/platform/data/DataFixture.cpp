/*
 * Describes the test types to the type registry and gives the loader tests a project folder on
 * disk to work with. The descriptions fix the names, bounds and operations that level data may
 * use, and the tests' expected error texts depend on them. A test fills a ProjectDir with files,
 * passes it to load() and looks at the Loaded it gets back, which holds either a project or the
 * errors. The test types have to be registered before a load can know them.
 */
#include "DataFixture.h"

#include <unistd.h>
#include <atomic>

// The order of this table is the order in which an unknown name's error lists the choices.
TL_DEFINE_ENUM(DataMode, "DataMode", {{0, "Walk", "at a walk"}, {1, "Run"}, {2, "Multipler"}},
               {{1, "fast"}})

namespace tl::test {

TL_DESCRIBE_RECORD(DataPoint) {
  r.field("at", &DataPoint::at);
  r.field("weight", &DataPoint::weight);
}

TL_DESCRIBE(DataUnit) {
  d.summary("a test unit");
  d.field("hp", &DataUnit::hp);
  d.field("home", &DataUnit::home);
}

TL_DESCRIBE(DataBounds) {
  d.summary("a test component with bounded fields");
  d.field("lane", &DataBounds::lane).range(0, 2);
  d.field("spacing", &DataBounds::spacing).above(0);
  d.field("steps", &DataBounds::steps).minCount(2);
  d.field("flags", &DataBounds::flags);
  d.field("stamp", &DataBounds::stamp);
}

TL_DESCRIBE(DataGate) {
  d.summary("a test component with a field of every kind");
  d.field("_count", &DataGate::_count);
  d.field("_fake", &DataGate::_fake);
  d.field("speed", &DataGate::speed).describe("how fast it moves", "m/s").example("2.5");
  d.field("label", &DataGate::label);
  d.field("offset", &DataGate::offset);
  d.field("size", &DataGate::size);
  d.field("cell", &DataGate::cell);
  d.field("tint", &DataGate::tint);
  d.field("turn", &DataGate::turn);
  d.field("mode", &DataGate::mode);
  d.field("mask", &DataGate::mask).describe("layers it reacts to");
  d.field("other", &DataGate::other);
  d.field("anchor", &DataGate::anchor);
  d.field("unit", &DataGate::unit);
  d.field("spawn", &DataGate::spawn);
  d.field("material", &DataGate::material);
  d.field("point", &DataGate::point);
  d.field("points", &DataGate::points);
  d.field("pair", &DataGate::pair);
  d.field("modes", &DataGate::modes);
  d.field("onChange", &DataGate::onChange);
  d.field("onHit", &DataGate::onHit);
  // Declared as run-time state, these three are refused when level data tries to set them.
  d.runtime("hits", &DataGate::hits);
  d.runtime("last", &DataGate::last);
  d.runtime("seen", &DataGate::seen);
  d.operation("Hit", &DataGate::Hit);
  d.operation("Take", &DataGate::Take);
  d.operation("AddHits", &DataGate::AddHits);
}

void registerRunnerTestTypes(TypeRegistry& types);

void registerDataTestTypes(TypeRegistry& types) {
  registerTypes<DataMode, DataPoint, DataUnit, DataBounds, DataGate>(types);
  registerRunnerTestTypes(types);
}

ProjectDir::ProjectDir() {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running side by side apart, the counter the folders within
  // one process.
  root_ = std::filesystem::temp_directory_path() /
          ("tl_data_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // An earlier process with the same id may have left its folder behind.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
}

ProjectDir::~ProjectDir() {
  // With an error code, remove_all reports failure instead of throwing, which a destructor must
  // not do.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void ProjectDir::write(const std::string& relative, const std::string& text) const {
  const auto p = root_ / relative;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(p, std::ios::binary) << text;
}

std::string Loaded::allErrors() const {
  std::string s;
  for (auto& e : errors) s += e.text() + "\n";
  return s;
}

bool Loaded::has(const std::string& text) const {
  for (auto& e : errors)
    if (e.text().find(text) != std::string::npos) return true;
  return false;
}

Loaded load(const ProjectDir& dir) {
  Loaded l;
  l.project = Project::load(dir.path(), l.errors);
  return l;
}

nlohmann::json sceneProject(nlohmann::json objects, nlohmann::json extra) {
  nlohmann::json p = {
      {"scenes", nlohmann::json::array({{{"name", "Main"}, {"objects", objects}}})}};
  // A key of extra replaces one already there, "scenes" included.
  for (auto& [k, v] : extra.items()) p[k] = v;
  return p;
}

}  // namespace tl::test
