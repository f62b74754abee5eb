// The walking squad: what a formation build costs (clear plus fill, every slider change of
// zone and every join), and what one physics step of a walking squad costs.
#include <benchmark/benchmark.h>

#include "combat/UnitAnimation.h"
#include "combat/UnitInterraction.h"
#include "control/FormationConstructor.h"
#include "control/UnitMovement.h"
#include "control/UnitsController.h"
#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeDesc.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"

namespace {

constexpr double kFrame = 0.02;  // one physics step a frame

void set(tl::Component& c, std::string_view name, const tl::Value& v) {
  c.type().field(name)->set(&c, v);
}

// Every type built in turn with as many units as the grid holds.
void BM_FormationBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tl::World world;
  tl::CaptureLog quiet;
  world.createObject("squad").addComponent<UnitsController>();
  FormationConstructor* f = nullptr;
  {
    tl::World::CreationBatch batch(world);
    f = &world.createObject("formation").addComponent<FormationConstructor>();
    f->maximumRowGridCount = n;
  }
  using Type = FormationConstructor::FormationType;
  const Type types[] = {Type::Horizontal,    Type::VerticalLeft, Type::VerticalCenter,
                        Type::VerticalRight, Type::CenterBlock,  Type::Spiral};
  std::size_t i = 0;
  for (auto _ : state) {
    f->GenerateFormation(types[i++ % 6], n * n);
    benchmark::DoNotOptimize(f->_formationGrid.data());
  }
  state.counters["cells"] = static_cast<double>(n) * n;
}
BENCHMARK(BM_FormationBuild)->Arg(5)->Arg(16)->Arg(64);

// A squad of n scattered figures walking forward (figures do not collide with each other).
void BM_SquadStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tl::World world;
  tl::CaptureLog quiet;
  world.setFixedDeltaTime(static_cast<float>(kFrame));
  world.system<tl::PhysicsSystem>().setLayerCollision(9, 9, false);
  world.createObject("game").addComponent<GameManager>();
  tl::GameObject& figure = world.createTemplate("Figure");
  figure.setLayer(9);
  figure.addComponent<tl::Rigidbody>().useGravity_ = false;
  figure.addComponent<tl::CapsuleCollider>().radius_ = 0.25f;
  auto& animator = figure.addComponent<tl::Animator>();
  figure.addComponent<UnitAnimation>()._animator = &animator;
  figure.addComponent<UnitInterraction>();
  auto& walk = figure.addComponent<UnitMovement>();
  walk._direction = {0, 0, 1};
  walk.CurrentWalkSpeed = 2;
  {
    tl::World::CreationBatch batch(world);
    auto& squad = world.createObject("squad").addComponent<UnitsController>();
    set(squad, "_unitTemplate", tl::RefValue{figure.handle()});
    set(squad, "generateRandom", true);
    set(squad, "generateRandomCount", std::int64_t{n});
    set(squad, "formationDensity", 1.0);
  }
  for (int i = 0; i < 30; ++i) world.runFrame(kFrame);
  for (auto _ : state) world.runFrame(kFrame);
  state.counters["figures"] = n;
}
BENCHMARK(BM_SquadStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
