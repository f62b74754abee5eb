// A moving, packed crowd of planar units (upright, held at their height: the crowd unit's
// body) against bare Bullet stepping the same bodies in the same run.
//
// The engine side is the game's crowd: a UnitFormation walking forward with every unit a
// child object (Rigidbody, CapsuleCollider, hit points, animator, animation, level), all of
// its passes, the transform sync, the physics step (Bullet for the floor, the world's own
// 2D separation for unit against unit) and contact delivery: one whole world.runFrame. The
// bare side is Bullet alone with the same capsules (Y position and rotation frozen, as the
// units are) on a box floor, pulled towards a centre that walks forward as fast, each body
// teleported with it every step, and Bullet pairing them as it would without the planar path.
//
// Each iteration times one step of each, in turn, after an untimed warm-up in which both
// crowds close up. Counters: bare_ms and engine_ms per step, speedup (bare / engine),
// engine_MB (resident memory the engine's crowd added, measured before the bare crowd is
// built; only meaningful for the first benchmark of a process, as later ones reuse the heap
// the earlier ones gave back: run one size alone for it) and contacts, the touching pairs
// per unit at the end.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/BareBulletCrowd.h"
#include "core/GameManager.h"
#include "crowd/UnitFormation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/crowd/CrowdUnit.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kSpacing = 0.6f;
constexpr float kRadius = 0.25f;
constexpr float kHeight = 1.0f;
constexpr float kForwardSpeed = 5;  // m/s, the crowd's walk
constexpr float kPull = 2.5f;       // 1/s, the bare crowd's pull towards its centre
constexpr int kWarmUpSteps = 100;

tl::Vector3 gridPosition(int i, int n) {
  const int side = int(std::ceil(std::sqrt(double(n))));
  const float half = float(side - 1) * 0.5f;
  return {(float(i % side) - half) * kSpacing, 0, (float(i / side) - half) * kSpacing};
}

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096.0 / (1024.0 * 1024.0);
}

// The engine crowd's units at their start, on a floor as large as the biggest crowd needs.
struct BareCrowd : bench::BareBulletCrowd {
  explicit BareCrowd(int n)
      : BareBulletCrowd(startPositions(n), {.floorHalfExtent = 400,
                                            .pull = kPull,
                                            .planar = true,
                                            .radius = kRadius,
                                            .height = kHeight}) {}
  static std::vector<tl::Vector3> startPositions(int n) {
    std::vector<tl::Vector3> positions;
    for (int i = 0; i < n; ++i)
      positions.push_back(gridPosition(i, n) + tl::Vector3(0, kHeight / 2, 0));
    return positions;
  }
  void step() { BareBulletCrowd::step(kDt, kForwardSpeed * kDt); }
};

struct EngineCrowd {
  tl::World world;
  tl::CaptureLog quiet;
  UnitFormation* crowd = nullptr;

  explicit EngineCrowd(int n) {
    world.setFixedDeltaTime(kDt);
    world.createObject("GameManager").addComponent<GameManager>();
    auto& slider = world.createObject("Slider").addComponent<tl::Slider>();
    auto& countLabel = world.createObject("Count").addComponent<tl::Text>();
    auto& hpLabel = world.createObject("Hp").addComponent<tl::Text>();
    {
      tl::World::CreationBatch batch(world);
      tl::GameObject& floor = world.createObject("Floor");
      floor.transform().setPosition({0, -0.5f, 0});
      floor.addComponent<tl::BoxCollider>().size_ = {800, 1, 800};
    }
    const tl::GameObject& tpl = makeUnitTemplate(world);
    {
      tl::World::CreationBatch batch(world);
      auto& f = world.createObject("UnitFormation").addComponent<UnitFormation>();
      f.moveForwardSpeed = kForwardSpeed;
      f.unitSpeed = 25;
      f._slider = &slider;
      f._horizontalOffset = 6;
      f._speed = 2;
      f._enemyFormationLayer = {1u << 10};
      f._unitCountPresenter = &countLabel;
      f._unitHpCountPresenter = &hpLabel;
      f._detectionRadiusDividion = 2;
      f._merging = false;
      crowd = &f;
    }
    for (int i = 0; i < n; ++i) {
      tl::GameObject& unit =
          tl::Instantiate(tpl, gridPosition(i, n), {1, 0, 0, 0}, &crowd->transform());
      crowd->units.emplace_back(unit.getComponent<tl::Rigidbody>());
    }
    slider.setValue(0.5f);
  }

  void step() { world.runFrame(kDt); }
};

double timed(auto&& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_PlanarCrowdVsBareBullet(benchmark::State& state) {
  const int n = int(state.range(0));
  const double before = residentMegabytes();
  EngineCrowd engine(n);
  for (int i = 0; i < kWarmUpSteps; ++i) engine.step();
  const double engineMegabytes = residentMegabytes() - before;
  BareCrowd bare(n);
  for (int i = 0; i < kWarmUpSteps; ++i) bare.step();
  double bareTotal = 0, engineTotal = 0;
  for (auto _ : state) {
    bareTotal += timed([&] { bare.step(); });
    engineTotal += timed([&] { engine.step(); });
  }
  const double steps = double(state.iterations());
  state.counters["bare_ms"] = bareTotal / steps;
  state.counters["engine_ms"] = engineTotal / steps;
  state.counters["speedup"] = bareTotal / engineTotal;
  state.counters["engine_MB"] = engineMegabytes;
  const auto stats = tl::PhysicsSystem::current()->stats().backend;
  state.counters["contacts"] = double(stats.touchingPairs) / n;
  state.counters["planar"] = double(stats.planarBodies);
  state.SetComplexityN(n);
}
BENCHMARK(BM_PlanarCrowdVsBareBullet)->Arg(1000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanarCrowdVsBareBullet)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanarCrowdVsBareBullet)->Arg(20000)->Iterations(10)->Unit(benchmark::kMillisecond);

// The backend alone with the same motion as the Box2D measurement in docs/performance.md:
// planar spheres without a floor, each step given v = -p / 2 (towards the origin), one step
// of PhysicsWorld (Bullet integrating them, the 2D separation keeping them apart).
void BM_PlanarBackend(benchmark::State& state) {
  const int n = int(state.range(0));
  tl::PhysicsWorld world{{0, 0, 0}};
  std::vector<tl::BodyId> bodies;
  for (int i = 0; i < n; ++i) {
    tl::BodyDesc d;
    d.pose.position = gridPosition(i, n);
    d.constraints = tl::kFreezePositionY | tl::kFreezeRotation;
    tl::BodyId body = world.createBody(d);
    tl::ShapeDesc s;
    s.geometry = tl::ShapeGeometry::sphere(kRadius);
    world.addShape(s, body);
    bodies.push_back(body);
  }
  auto step = [&] {
    for (tl::BodyId body : bodies) world.setVelocity(body, world.position(body) * -0.5f);
    world.step(kDt);
  };
  for (int i = 0; i < 30; ++i) step();
  for (auto _ : state) step();
  state.counters["contacts"] = double(world.stats().touchingPairs) / n;
  state.SetComplexityN(n);
}
BENCHMARK(BM_PlanarBackend)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The engine's crowd alone, for profiling it.
void BM_PlanarCrowd(benchmark::State& state) {
  const int n = int(state.range(0));
  EngineCrowd engine(n);
  for (int i = 0; i < kWarmUpSteps; ++i) engine.step();
  engine.world.profile() = tl::Profile{};
  engine.world.profile().enabled = true;
  for (auto _ : state) engine.step();
  const tl::Profile& p = engine.world.profile();
  state.counters["physics_ms"] =
      1e3 * p.seconds[int(tl::ProfileCategory::Physics)] / double(state.iterations());
  state.counters["contacts"] =
      double(tl::PhysicsSystem::current()->stats().backend.touchingPairs) / n;
  state.SetComplexityN(n);
}
BENCHMARK(BM_PlanarCrowd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
