#pragma once
// A tiny scene built in code, and a component that records the hooks it receives.
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace tl::test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Records every lifecycle call as "<tag>.<hook>".
class Recorder : public Component {
  TL_COMPONENT(Recorder)

 public:
  // Set before adding, so that Awake already journals under the right tag.
  static inline std::string nextTag = "r";
  std::string tag = nextTag;
  int fixedCount = 0;
  int updateCount = 0;
  void note(const std::string& what) { journal().push_back(tag + "." + what); }
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void FixedUpdate() override {
    ++fixedCount;
    note("FixedUpdate");
  }
  void Update() override {
    ++updateCount;
    note("Update");
  }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
  void Ping() { note("Ping"); }
};

// Overrides nothing: never scheduled.
class Inert : public Component {
  TL_COMPONENT(Inert)
};

struct CoreTest {
  World world;
  CoreTest() {
    journal().clear();
    world.setFixedDeltaTime(0.02f);
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }
  Recorder& recorder(const std::string& tag, Transform* parent = nullptr) {
    auto& o = world.createObject(tag, parent);
    Recorder::nextTag = tag;
    auto& r = o.addComponent<Recorder>();
    Recorder::nextTag = "r";
    return r;
  }
};

}  // namespace tl::test
