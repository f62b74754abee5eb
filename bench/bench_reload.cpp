// Physics time per step after many scene reloads: a scene of 162 objects (a floor, 40 balls
// resting on it, 20 trigger zones, a compound cart, 100 objects without physics) reloaded
// every 0.25 s of game time, as a level that is retried over and over is. Two worlds play
// side by side, one that has been reloaded 10 times and one reloaded R times; each
// iteration plays one load of each for 12 frames at 50 fps (one physics step a frame),
// timing the steps through the world's profile, then reloads both. Taking turns puts both
// under the same machine load, so `ratio` (the soaked world's median physics time per step
// over the fresh one's) shows whether the world slows down as scenes come and go; /10 is
// the control, two equal worlds. The reported time is the soaked world's per step. `slots` is the
// soaked physics world's id storage, `rss_mb` the process's resident memory.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr double kDt = 0.02;
constexpr int kFramesPerLoad = 12;

void buildLevel(tl::World& w) {
  tl::GameObject& floor = w.createObject("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<tl::BoxCollider>().setSize({60, 1, 60});
  for (int i = 0; i < 40; ++i) {
    tl::GameObject& ball = w.createObject("Ball");
    ball.transform().setPosition({float(i % 8) * 1.1f - 4, 0.5f, float(i / 8) * 1.1f - 3});
    ball.addComponent<tl::Rigidbody>();
    ball.addComponent<tl::SphereCollider>();
  }
  for (int i = 0; i < 20; ++i) {
    tl::GameObject& zone = w.createObject("Zone");
    zone.transform().setPosition({float(i) * 2 - 20, 0.5f, 8});
    zone.addComponent<tl::BoxCollider>().setTrigger(true);
  }
  tl::GameObject& cart = w.createObject("Cart");
  cart.transform().setPosition({0, 1, -8});
  cart.addComponent<tl::Rigidbody>();
  cart.addComponent<tl::BoxCollider>();
  tl::GameObject& wheel = w.createObject("Wheel", &cart.transform());
  wheel.transform().setLocalPosition({0.7f, -0.3f, 0});
  wheel.addComponent<tl::SphereCollider>();
  for (int i = 0; i < 99; ++i) w.createObject("Prop");
}

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Soak {
  tl::World world;
  Soak() {
    world.setFixedDeltaTime(float(kDt));
    world.setScenes({{"level", buildLevel}});
    world.loadSceneNow(0);
  }
  void playLoad() {
    for (int f = 0; f < kFramesPerLoad; ++f) world.runFrame(kDt);
    world.loadSceneNow(0);
  }
};

double physicsSeconds(tl::World& world) {
  return world.profile().seconds[int(tl::ProfileCategory::Physics)];
}

// The physics time of one load's steps, in seconds per step.
double timedLoad(Soak& soak) {
  const double before = physicsSeconds(soak.world);
  soak.playLoad();
  return (physicsSeconds(soak.world) - before) / kFramesPerLoad;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_PhysicsAfterReloads(benchmark::State& state) {
  Soak fresh, soaked;
  for (int i = 0; i < 10; ++i) fresh.playLoad();
  for (int i = 0; i < int(state.range(0)); ++i) soaked.playLoad();
  fresh.world.profile().enabled = true;
  soaked.world.profile().enabled = true;
  std::vector<double> freshSteps, soakedSteps;
  bool freshFirst = true;
  for (auto _ : state) {
    // Turns alternate, so that neither world always runs with the other's data in cache.
    if (freshFirst) freshSteps.push_back(timedLoad(fresh));
    soakedSteps.push_back(timedLoad(soaked));
    if (!freshFirst) freshSteps.push_back(timedLoad(fresh));
    freshFirst = !freshFirst;
    state.SetIterationTime(soakedSteps.back());
  }
  // Medians: a load that the shared machine interrupted counts no more than any other.
  const auto stats = soaked.world.system<tl::PhysicsSystem>().stats();
  state.counters["fresh_us"] = 1e6 * median(freshSteps);
  state.counters["soaked_us"] = 1e6 * median(soakedSteps);
  state.counters["ratio"] = median(soakedSteps) / median(freshSteps);
  state.counters["slots"] =
      double(stats.backend.bodySlots + stats.backend.shapeSlots + stats.indexSlots);
  state.counters["rss_mb"] = residentMegabytes();
}
BENCHMARK(BM_PhysicsAfterReloads)
    ->Arg(10)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
