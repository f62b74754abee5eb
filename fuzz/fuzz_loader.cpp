// libFuzzer target: any bytes as a project's project.json. Loading must report problems
// or succeed, never crash, hang or read outside the folder; a project that loads is
// installed, its first scene built and the world dumped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/data/Module.h"
#include "platform/data/Project.h"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("troopline_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tl::registerPlatformModules(tl::TypeRegistry::instance());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(folder() / "project.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<tl::Diagnostic> errors;
  auto project = tl::Project::load(folder(), errors);
  for (const tl::Diagnostic& e : errors) (void)e.text();
  if (!project) return 0;
  tl::World world;
  project->install(world);
  if (project->sceneCount() > 0) world.loadSceneNow(0);
  (void)tl::dumpWorld(world).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
