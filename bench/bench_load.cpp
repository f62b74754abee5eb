// Project loading against file size: a scene file of n empty objects, as one flat list and
// as the children of one object, read, checked and trial-built by Project::load. The time
// per object must stay flat as n grows (linear loading).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/data/Project.h"
#include "platform/data/internal/ProjectFiles.h"

namespace {

namespace fs = std::filesystem;

// A project folder holding one scene of `n` objects; the folder goes with the benchmark.
class SceneOfObjects {
 public:
  SceneOfObjects(std::size_t n, bool nested) {
    folder_ = fs::temp_directory_path() /
              ("troopline_bench_load_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    fs::create_directories(folder_ / "scenes");
    std::ofstream(folder_ / "project.json") << R"({"scenes": ["scenes/main.json"]})";
    std::string text = nested ? R"({"objects": [{"children": [)" : R"({"objects": [)";
    const std::size_t listed = nested ? n - 1 : n;
    for (std::size_t i = 0; i < listed; ++i) text += i ? ",{}" : "{}";
    text += nested ? "]}]}" : "]}";
    bytes_ = text.size();
    std::ofstream(folder_ / "scenes" / "main.json", std::ios::binary) << text;
  }
  ~SceneOfObjects() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  const fs::path& folder() const { return folder_; }
  std::size_t bytes() const { return bytes_; }

 private:
  fs::path folder_;
  std::size_t bytes_ = 0;
};

void load(benchmark::State& state, bool nested) {
  const auto n = static_cast<std::size_t>(state.range(0));
  SceneOfObjects scene(n, nested);
  for (auto _ : state) {
    std::vector<tl::Diagnostic> errors;
    auto project = tl::Project::load(scene.folder(), errors);
    if (!project) state.SkipWithError("the scene did not load");
    benchmark::DoNotOptimize(project);
  }
  state.SetComplexityN(state.range(0));
  state.counters["file_kB"] = static_cast<double>(scene.bytes()) / 1000.0;
  state.counters["us_per_object"] = benchmark::Counter(
      static_cast<double>(n) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reading alone: the JSON parse with its depth and object limits.
void BM_ParseChildrenOfOneObject(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::string text = R"({"objects": [{"children": [)";
  for (std::size_t i = 1; i < n; ++i) text += i > 1 ? ",{}" : "{}";
  text += "]}]}";
  for (auto _ : state) {
    std::vector<tl::Diagnostic> errors;
    auto doc = tl::data::parseJson(text, "main.json", errors);
    if (!doc) state.SkipWithError("the scene did not parse");
    benchmark::DoNotOptimize(doc);
  }
  state.SetComplexityN(state.range(0));
  state.counters["us_per_object"] = benchmark::Counter(
      static_cast<double>(n) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadFlatScene(benchmark::State& state) {
  load(state, false);
}
void BM_LoadChildrenOfOneObject(benchmark::State& state) {
  load(state, true);
}
BENCHMARK(BM_ParseChildrenOfOneObject)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadFlatScene)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadChildrenOfOneObject)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
