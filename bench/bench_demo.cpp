// The bundled demo, played in-process the way `troopline run` plays it: levels/demo with its
// own input script for the default 60 s of game time (level 1 won, level 2 played to its
// finish). One iteration is one whole run, from loading the project to the application's
// quit.
//
// Counters (per run, from the world's profile, which times only the frames themselves):
//   physics_s, components_s, engine_s  seconds spent in the physics step, in the game's
//                                       components (callbacks, routines, delayed calls,
//                                       contact hooks) and in the engine's own frame work
//   outside_physics_pct                 (components + engine) / all frame time, in %
//   speed_x                             game seconds per wall second of the frames
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/Modules.h"
#include "platform/core/World.h"
#include "platform/data/Module.h"
#include "platform/data/Runner.h"

namespace {

const std::string kDemo = std::string(TROOPLINE_SOURCE_DIR) + "/levels/demo";

void BM_DemoRun(benchmark::State& state) {
  double physics = 0, components = 0, engine = 0, gameSeconds = 0;
  for (auto _ : state) {
    tl::RunOptions options;
    options.project = kDemo;
    options.input = kDemo + "/input.json";
    options.seed = 0;
    options.profile = true;
    tl::Runner runner(options);
    std::vector<std::string> errors;
    if (!runner.prepare(errors)) {
      state.SkipWithError(errors.empty() ? "cannot run the demo" : errors.front().c_str());
      return;
    }
    runner.start();
    while (runner.step()) {
    }
    const tl::Profile& profile = runner.world().profile();
    physics += profile.seconds[static_cast<int>(tl::ProfileCategory::Physics)];
    components += profile.seconds[static_cast<int>(tl::ProfileCategory::Components)];
    engine += profile.seconds[static_cast<int>(tl::ProfileCategory::Engine)];
    gameSeconds += runner.time();
    runner.finish();
  }
  const double runs = static_cast<double>(state.iterations());
  const double frames = physics + components + engine;
  state.counters["physics_s"] = physics / runs;
  state.counters["components_s"] = components / runs;
  state.counters["engine_s"] = engine / runs;
  state.counters["outside_physics_pct"] = frames > 0 ? 100 * (components + engine) / frames : 0;
  state.counters["speed_x"] = frames > 0 ? gameSeconds / frames : 0;
}
BENCHMARK(BM_DemoRun)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  tl::registerPlatformModules(tl::TypeRegistry::instance());
  registerGameModules(tl::TypeRegistry::instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
