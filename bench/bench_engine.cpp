// The cost of a frame: components that override no step must cost nothing per frame;
// components with a fixed step cost in proportion to their number.
#include <benchmark/benchmark.h>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace {

class Idle : public tl::Component {
  TL_COMPONENT(Idle)
};
TL_DESCRIBE(Idle) {}

class Stepper : public tl::Component {
  TL_COMPONENT(Stepper)

public:
  float accumulated = 0;
  void FixedUpdate() override { accumulated += tl::Time::deltaTime(); }
};
TL_DESCRIBE(Stepper) {}

// One frame at 50 fps holds exactly one fixed step of 0.02 s.
constexpr double kFrame = 0.02;

void BM_EmptyFrame(benchmark::State& state) {
  tl::World world;
  for (auto _ : state) world.runFrame(kFrame);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithIdleComponents(benchmark::State& state) {
  tl::World world;
  for (int i = 0; i < state.range(0); ++i) world.createObject("idle").addComponent<Idle>();
  world.runFrame(kFrame);
  for (auto _ : state) world.runFrame(kFrame);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000);

void BM_FrameWithFixedStepComponents(benchmark::State& state) {
  tl::World world;
  for (int i = 0; i < state.range(0); ++i) world.createObject("s").addComponent<Stepper>();
  world.runFrame(kFrame);
  for (auto _ : state) world.runFrame(kFrame);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FrameWithFixedStepComponents)->Arg(1000)->Arg(10000)->Arg(20000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
