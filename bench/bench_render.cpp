// Drawing a crowd with Mesa's software renderer (offscreen, no display): a frame of N unit
// capsules, every object one instance of a single draw call against one draw call each.
// A frame is the whole of it: gathering the renderers from the scene, drawing, and waiting
// for the rasteriser to finish (glFinish).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/internal/Gl.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Material.h"
#include "platform/ui/MeshRenderer.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Crowd {
  tl::World world;
  explicit Crowd(int count) {
    tl::GameObject& camera = world.createObject("camera");
    camera.transform().setPosition({0, 14, -14});
    camera.transform().setEulerAngles({40, 0, 0});
    camera.addComponent<tl::Camera>();
    tl::Material& material = world.system<tl::MaterialStore>().create("Unit");
    material.setColor({0.2f, 0.5f, 1, 1});
    // A square block of units half a metre apart, as a crowd formation packs them.
    int side = 1;
    while (side * side < count) ++side;
    for (int i = 0; i < count; ++i) {
      tl::GameObject& unit = world.createObject("unit");
      unit.transform().setPosition({(i % side - side / 2) * 0.5f, 0, (i / side) * 0.5f});
      unit.transform().setLocalScale({0.4f, 0.4f, 0.4f});
      auto& r = unit.addComponent<tl::MeshRenderer>();
      r.setMesh(tl::MeshShape::Capsule);
      r.setSharedMaterial(&material);
    }
  }
};

void drawCrowd(benchmark::State& state, bool instanced) {
  std::string error;
  auto context = tl::render::OffscreenContext::create(kWidth, kHeight, error);
  if (!context) {
    state.SkipWithError(("no offscreen OpenGL: " + error).c_str());
    return;
  }
  {
    tl::render::SceneRenderer renderer;
    Crowd crowd(static_cast<int>(state.range(0)));
    const tl::render::CameraView view =
        tl::render::sceneCamera(crowd.world, static_cast<float>(kWidth) / kHeight);
    auto frame = [&] {
      context->bind();
      renderer.clear(kWidth, kHeight);
      const auto items = tl::render::collectDrawItems(crowd.world);
      renderer.draw(items, view, instanced);
      glFinish();
    };
    // The software renderer compiles its shader variants on first use: not a frame's cost.
    frame();
    frame();
    for (auto _ : state) frame();
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.SetLabel(context->rendererName());
  }
}

void BM_DrawCapsulesInstanced(benchmark::State& state) {
  drawCrowd(state, true);
}
void BM_DrawCapsulesOneCallEach(benchmark::State& state) {
  drawCrowd(state, false);
}

}  // namespace

BENCHMARK(BM_DrawCapsulesInstanced)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DrawCapsulesOneCallEach)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
