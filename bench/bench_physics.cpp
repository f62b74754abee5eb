// The cost of the physics layers over bare Bullet: a crowd of upright capsules on a floor,
// each pulled towards the crowd's centre every step (v = (target - p) * k) and pushing
// against the others. The bare variant builds the same Bullet objects with the same
// settings, so all run the same simulation; the check at the end says whether they did.
// - BM_CrowdBareVsLayer: through PhysicsWorld, ids in hand.
// - BM_CrowdBareVsComponents: the whole engine: units are child objects of one crowd
//   object, each with a Rigidbody and a CapsuleCollider; a component's FixedUpdate sets
//   the velocities through the Rigidbodies, and each step is a world.runFrame (transform
//   sync, step, pose write-back, contact delivery).
//
// Each iteration times one step of each (the pull pass included) after an untimed warm-up
// in which the crowd closes up; iteration counts are fixed to keep the run short.
// allocs/step counts the heap allocations of the layer's (or the components') steps, by
// operator new and by Bullet's allocator alike, over all measured steps (the crowd is still
// closing up, so pools and arrays still grow now and then) and over the last third
// (late_allocs/step), by when they have reached their size: it should be 0.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/BareBulletCrowd.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// ---- Counting allocations ----

namespace {
std::size_t gAllocations = 0;

void* counted(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* bulletAlloc(size_t size) {
  ++gAllocations;
  return std::malloc(size);
}

void bulletFree(void* p) {
  std::free(p);
}

// Set before main runs, so that everything Bullet allocates goes through it.
[[maybe_unused]] const bool gBulletCounted =
    (btAlignedAllocSetCustom(bulletAlloc, bulletFree), true);
}  // namespace

void* operator new(std::size_t size) {
  return counted(size);
}
void* operator new[](std::size_t size) {
  return counted(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr float kDt = 0.02f;
constexpr float kPull = 0.5f;
constexpr float kRadius = 0.25f;
constexpr float kHeight = 1.0f;
constexpr float kSpacing = 0.6f;
constexpr int kWarmUpSteps = 30;

tl::Vector3 startPosition(int i, int n) {
  int side = int(std::ceil(std::sqrt(float(n))));
  return {(float(i % side) - side / 2.0f) * kSpacing, kHeight / 2,
          (float(i / side) - side / 2.0f) * kSpacing};
}

int measuredSteps(int n) {
  return n >= 10000 ? 30 : 150;
}

// ---- Bare Bullet ----

// The same bodies as the engine's benchmarks start with.
struct BareCrowd : bench::BareBulletCrowd {
  explicit BareCrowd(int n) : BareBulletCrowd(startPositions(n), {.pull = kPull}) {}
  static std::vector<tl::Vector3> startPositions(int n) {
    std::vector<tl::Vector3> positions;
    for (int i = 0; i < n; ++i) positions.push_back(startPosition(i, n));
    return positions;
  }
  void step(float forward = 0) { BareBulletCrowd::step(kDt, forward); }
};

// ---- Through PhysicsWorld ----

struct LayerCrowd {
  tl::PhysicsWorld world{{0, -9.81f, 0}};
  std::vector<tl::BodyId> bodies;

  explicit LayerCrowd(int n) {
    tl::ShapeDesc floor;
    floor.geometry = tl::ShapeGeometry::box({200, 0.5f, 200});
    floor.pose.position = {0, -0.5f, 0};
    world.addShape(floor);
    for (int i = 0; i < n; ++i) {
      tl::BodyDesc desc;
      desc.pose.position = startPosition(i, n);
      desc.angularDrag = 0;
      desc.constraints = tl::kFreezeRotationX | tl::kFreezeRotationZ;
      desc.tag = uint64_t(i);
      tl::BodyId body = world.createBody(desc);
      tl::ShapeDesc shape;
      shape.geometry = tl::ShapeGeometry::capsule(kRadius, kHeight);
      shape.layer = 9;
      shape.tag = uint64_t(i);
      world.addShape(shape, body);
      bodies.push_back(body);
    }
  }

  void step() {
    for (tl::BodyId body : bodies) {
      tl::Vector3 p = world.position(body);
      world.setVelocity(body, {-p.x * kPull, world.velocity(body).y, -p.z * kPull});
    }
    world.step(kDt);
  }

  tl::Vector3 position(int i) { return world.position(bodies[size_t(i)]); }
};

// ---- Through the components ----

// Pulls every unit towards the object's position, as the bare loop does.
class CrowdPull : public tl::Component {
  TL_COMPONENT(CrowdPull)

 public:
  std::vector<tl::Rigidbody*> units;
  float forward = 0;  // moved along z each step after the pull, as the game's crowd does
  void FixedUpdate() override {
    const tl::Vector3 centre = transform().position();
    for (tl::Rigidbody* body : units) {
      const tl::Vector3 p = body->transform().position();
      body->setVelocity({(centre.x - p.x) * kPull, body->velocity().y, (centre.z - p.z) * kPull});
    }
    if (forward != 0) transform().translate({0, 0, forward});
  }
};

TL_DESCRIBE(CrowdPull) {}

struct ComponentCrowd {
  tl::World world;
  CrowdPull* pull = nullptr;

  explicit ComponentCrowd(int n) {
    world.setFixedDeltaTime(kDt);
    tl::World::CreationBatch batch(world);
    tl::GameObject& floor = world.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<tl::BoxCollider>().size_ = {400, 1, 400};
    tl::GameObject& crowd = world.createObject("Crowd");
    pull = &crowd.addComponent<CrowdPull>();
    for (int i = 0; i < n; ++i) {
      tl::GameObject& unit = world.createObject("Unit", &crowd.transform());
      unit.setLayer(9);
      unit.transform().setLocalPosition(startPosition(i, n));
      auto& body = unit.addComponent<tl::Rigidbody>();
      body.angularDrag_ = 0;
      body.constraintList_ = {tl::RigidbodyConstraints::FreezeRotationX,
                              tl::RigidbodyConstraints::FreezeRotationZ};
      auto& capsule = unit.addComponent<tl::CapsuleCollider>();
      capsule.radius_ = kRadius;
      capsule.height_ = kHeight;
      pull->units.push_back(&body);
    }
  }

  void step() { world.runFrame(world.fixedDeltaTime()); }

  tl::Vector3 position(int i) const { return pull->units[size_t(i)]->transform().position(); }
};

template <class Crowd>
std::vector<tl::Vector3> positions(Crowd& crowd, int n) {
  std::vector<tl::Vector3> out;
  for (int i = 0; i < n; ++i) out.push_back(crowd.position(i));
  return out;
}

template <class Step>
double timed(Step&& step) {
  auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// Steps the bare crowd and the layer's crowd in turn, so that both meet the same load on
// the machine, and reports each one's time per step and the layer's overhead: the ratio
// of the totals and the median of the per-step ratios (robust against bursts of noise).
void BM_CrowdBareVsLayer(benchmark::State& state) {
  int n = int(state.range(0));
  BareCrowd bare(n);
  LayerCrowd layer(n);
  for (int i = 0; i < kWarmUpSteps; ++i) bare.step(), layer.step();
  double bareTotal = 0, layerTotal = 0;
  std::vector<double> ratios;
  std::size_t allocations = 0, lateAllocations = 0;
  benchmark::IterationCount step = 0;
  ratios.reserve(std::size_t(state.max_iterations));
  for (auto _ : state) {
    double b = timed([&] { bare.step(); });
    const std::size_t before = gAllocations;
    double l = timed([&] { layer.step(); });
    allocations += gAllocations - before;
    if (++step > state.max_iterations * 2 / 3) lateAllocations += gAllocations - before;
    bareTotal += b;
    layerTotal += l;
    ratios.push_back(l / b);
  }
  std::sort(ratios.begin(), ratios.end());
  double steps = double(state.iterations());
  state.counters["bare_ns/step"] = bareTotal / steps;
  state.counters["layer_ns/step"] = layerTotal / steps;
  state.counters["ratio"] = layerTotal / bareTotal;
  state.counters["median_ratio"] = ratios[ratios.size() / 2];
  state.counters["added_ns/body"] = (layerTotal - bareTotal) / steps / n;
  state.counters["events/step"] = double(layer.world.contactEvents().size());
  state.counters["allocs/step"] = double(allocations) / steps;
  state.counters["late_allocs/step"] =
      double(lateAllocations) / double(state.max_iterations - state.max_iterations * 2 / 3);
  state.counters["same_simulation"] = positions(bare, n) == positions(layer, n) ? 1 : 0;
}

// The same for the component layer: world.runFrame against the bare step. With a second
// argument of 1 the crowd walks forward 0.1 m a step, so every unit is carried by its parent
// (a teleport per unit and step; the bare crowd teleports its bodies the same way). The
// rounding of the two ways differs, so only the static crowd runs the very same simulation.
void BM_CrowdBareVsComponents(benchmark::State& state) {
  int n = int(state.range(0));
  const float forward = state.range(1) ? 0.1f : 0.0f;
  BareCrowd bare(n);
  ComponentCrowd components(n);
  components.pull->forward = forward;
  for (int i = 0; i < kWarmUpSteps; ++i) bare.step(forward), components.step();
  double bareTotal = 0, componentTotal = 0;
  std::vector<double> ratios;
  std::size_t allocations = 0, lateAllocations = 0;
  benchmark::IterationCount step = 0;
  ratios.reserve(std::size_t(state.max_iterations));
  for (auto _ : state) {
    double b = timed([&] { bare.step(forward); });
    const std::size_t before = gAllocations;
    double c = timed([&] { components.step(); });
    allocations += gAllocations - before;
    if (++step > state.max_iterations * 2 / 3) lateAllocations += gAllocations - before;
    bareTotal += b;
    componentTotal += c;
    ratios.push_back(c / b);
  }
  std::sort(ratios.begin(), ratios.end());
  double steps = double(state.iterations());
  state.counters["bare_ns/step"] = bareTotal / steps;
  state.counters["components_ns/step"] = componentTotal / steps;
  state.counters["ratio"] = componentTotal / bareTotal;
  state.counters["median_ratio"] = ratios[ratios.size() / 2];
  state.counters["added_ns/body"] = (componentTotal - bareTotal) / steps / n;
  state.counters["allocs/step"] = double(allocations) / steps;
  state.counters["late_allocs/step"] =
      double(lateAllocations) / double(state.max_iterations - state.max_iterations * 2 / 3);
  state.counters["same_simulation"] = positions(bare, n) == positions(components, n) ? 1 : 0;
}

BENCHMARK(BM_CrowdBareVsLayer)
    ->Arg(1000)
    ->Iterations(measuredSteps(1000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdBareVsLayer)
    ->Arg(10000)
    ->Iterations(measuredSteps(10000))
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CrowdBareVsComponents)
    ->Args({1000, 0})
    ->Iterations(measuredSteps(1000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdBareVsComponents)
    ->Args({10000, 0})
    ->Iterations(measuredSteps(10000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdBareVsComponents)
    ->Args({1000, 1})
    ->Iterations(measuredSteps(1000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdBareVsComponents)
    ->Args({10000, 1})
    ->Iterations(measuredSteps(10000))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
