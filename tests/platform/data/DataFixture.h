#pragma once
// Small component types of every field kind, and a project folder written in a temporary
// directory, for the loader, dump and schema tests.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Describe.h"
#include "platform/core/EventList.h"
#include "platform/core/World.h"
#include "platform/data/Project.h"
#include "platform/ui/Material.h"

enum class DataMode : int { Walk = 0, Run = 1, Multipler = 2 };
TL_ENUM(DataMode)

namespace tl::test {

// The test types of DataFixture.cpp and RunnerTest.cpp, for the test main to register.
void registerDataTestTypes(TypeRegistry& types);

struct DataPoint {
  TL_RECORD(DataPoint)
  Vector3 at{0, 0, 0};
  int weight = 1;
};

class DataUnit : public Component {
  TL_COMPONENT(DataUnit)
 public:
  float hp = 10;
  Ref<GameObject> home;
  // What Awake saw: level data is complete before any component wakes up.
  float hpAtAwake = -1;
  bool homeAtAwake = false;
  void Awake() override {
    hpAtAwake = hp;
    homeAtAwake = static_cast<bool>(home);
  }
};

// One field of each kind the loader reads, operations for event lists, and run-time state.
class DataGate : public Component {
  TL_COMPONENT(DataGate)
 public:
  int _count = 3;
  bool _fake = false;
  float speed = 1.5f;
  std::string label = "gate";
  Vector3 offset{0, 0, 0};
  Vector2 size{1, 1};
  Vector2Int cell{0, 0};
  Color tint = Color::white();
  Quaternion turn = rot::identity;
  DataMode mode = DataMode::Walk;
  LayerMask mask;
  Ref<GameObject> other;
  Ref<Transform> anchor;
  Ref<DataUnit> unit;
  Template spawn;
  Ref<Material> material;
  DataPoint point;
  std::vector<DataPoint> points;
  std::array<int, 2> pair{0, 0};
  std::vector<DataMode> modes;
  EventList<float> onChange;
  EventList<> onHit;
  // Run-time state.
  int hits = 0;
  float last = 0;
  std::vector<Ref<DataUnit>> seen;

  void Hit() { ++hits; }
  void Take(float v) { last = v; }
  void AddHits(int n, bool twice) { hits += twice ? 2 * n : n; }
};

// Fields with bounds of their own beyond their kind, and integers of other widths.
class DataBounds : public Component {
  TL_COMPONENT(DataBounds)
 public:
  int lane = 1;             // 0 to 2
  float spacing = 1;        // above 0
  std::vector<int> steps;   // at least 2 elements
  std::uint32_t flags = 0;  // the whole unsigned 32-bit range
  std::int64_t stamp = 0;   // beyond 32 bits
};

// A project folder in a fresh temporary directory, removed afterwards.
class ProjectDir {
 public:
  ProjectDir();
  ~ProjectDir();
  const std::filesystem::path& path() const { return root_; }
  void write(const std::string& relative, const std::string& text) const;
  void writeJson(const std::string& relative, const nlohmann::json& doc) const {
    write(relative, doc.dump(2));
  }

 private:
  std::filesystem::path root_;
};

struct Loaded {
  std::unique_ptr<Project> project;
  std::vector<Diagnostic> errors;
  std::string allErrors() const;            // one text a line, for failure messages
  bool has(const std::string& text) const;  // some error's text contains `text`
};
Loaded load(const ProjectDir& dir);

// A project.json with one inline scene holding `objects`, plus `extra` top-level keys.
nlohmann::json sceneProject(nlohmann::json objects,
                            nlohmann::json extra = nlohmann::json::object());

}  // namespace tl::test
