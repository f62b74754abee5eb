// The player's crowd on the run: what one physics step costs with all of the crowd's passes
// (labels, rotation, pull, forward, sideways, detection) and the physics step of its bodies,
// against the physics step of the same unit objects left unpulled.
//
// BM_CrowdStep reports, besides the time per step: passes_ms, the crowd's own physics-step
// work (UnitFormation's FixedUpdate, timed around the call), and passes_cpu_us/unit, the
// same as this thread's processor time per unit; physics_ms, the physics step as the
// world's profile measures it in the same frames; and the ratio of passes to physics.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "combat/UnitAnimation.h"
#include "combat/UnitHp.h"
#include "core/GameManager.h"
#include "crowd/UnitFormation.h"
#include "crowd/UnitLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/crowd/CrowdUnit.h"

namespace {

// One frame at 50 fps holds exactly one physics step of 0.02 s.
constexpr double kFrame = 0.02;
constexpr float kSpacing = 0.6f;

// A square grid of n positions around the origin.
tl::Vector3 gridPosition(int i, int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const float half = static_cast<float>(side - 1) * 0.5f;
  return {(static_cast<float>(i % side) - half) * kSpacing, 0,
          (static_cast<float>(i / side) - half) * kSpacing};
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The crowd with a stopwatch around its physics step, and a second one counting only the
// time this thread ran (on a busy machine the first also counts the time it waited).
struct TimedFormation : UnitFormation {
  double seconds = 0, cpuSeconds = 0;
  void FixedUpdate() override {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadSeconds();
    UnitFormation::FixedUpdate();
    cpuSeconds += threadSeconds() - cpuStart;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

struct Scene {
  tl::World world;
  tl::CaptureLog quiet;  // keeps the log off the terminal
  Scene() { world.setFixedDeltaTime(static_cast<float>(kFrame)); }
};

void BM_CrowdStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene;
  tl::World& world = scene.world;
  world.createObject("GameManager").addComponent<GameManager>();
  auto& slider = world.createObject("Slider").addComponent<tl::Slider>();
  auto& countLabel = world.createObject("Count").addComponent<tl::Text>();
  auto& hpLabel = world.createObject("Hp").addComponent<tl::Text>();
  const tl::GameObject& tpl = makeUnitTemplate(world);
  TimedFormation* crowd = nullptr;
  {
    tl::World::CreationBatch batch(world);
    auto& f = world.createObject("UnitFormation").addComponent<TimedFormation>();
    f.moveForwardSpeed = 5;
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
  slider.setValue(0.3f);
  for (int i = 0; i < 100; ++i) world.runFrame(kFrame);  // into the steady run

  world.profile() = tl::Profile{};
  world.profile().enabled = true;
  crowd->seconds = crowd->cpuSeconds = 0;
  for (auto _ : state) world.runFrame(kFrame);
  const tl::Profile& p = world.profile();
  const double physics = p.seconds[static_cast<int>(tl::ProfileCategory::Physics)];
  const double passes = crowd->seconds;
  const double steps = static_cast<double>(state.iterations());
  state.counters["physics_ms"] = 1e3 * physics / steps;
  state.counters["passes_ms"] = 1e3 * passes / steps;
  state.counters["passes_cpu_us/unit"] = 1e6 * crowd->cpuSeconds / steps / n;
  state.counters["passes_per_physics"] = physics > 0 ? passes / physics : 0;
  state.counters["units"] = crowd->UnitCount();
  state.SetComplexityN(n);
}
BENCHMARK(BM_CrowdStep)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same unit objects on the same grid, each given the crowd's forward speed once and then
// left alone: the engine's physics step (components and Bullet) of a crowd that is not
// pulled together, so it never packs. Neither bare Bullet (bench_physics has that) nor the
// crowd's motion: a floor for what the packing costs, not a like-for-like comparison.
void BM_UnpulledUnitsPhysicsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene;
  tl::World& world = scene.world;
  const tl::GameObject& tpl = makeUnitTemplate(world);
  tl::Transform& parent = world.createObject("Bodies").transform();
  std::vector<tl::Rigidbody*> bodies;
  for (int i = 0; i < n; ++i) {
    tl::GameObject& unit = tl::Instantiate(tpl, gridPosition(i, n), {1, 0, 0, 0}, &parent);
    bodies.push_back(unit.getComponent<tl::Rigidbody>());
  }
  for (tl::Rigidbody* body : bodies) body->setVelocity({0, 0, 5});
  for (int i = 0; i < 100; ++i) world.runFrame(kFrame);

  world.profile() = tl::Profile{};
  world.profile().enabled = true;
  for (auto _ : state) world.runFrame(kFrame);
  const tl::Profile& p = world.profile();
  state.counters["physics_ms"] = 1e3 * p.seconds[static_cast<int>(tl::ProfileCategory::Physics)] /
                                 static_cast<double>(state.iterations());
  state.SetComplexityN(n);
}
BENCHMARK(BM_UnpulledUnitsPhysicsStep)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
