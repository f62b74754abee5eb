// libFuzzer target: any bytes as a whole project. The input is cut at NUL bytes (which no
// JSON text holds) into project.json, scenes/main.json, templates/unit.json and input.json,
// in that order; a missing part leaves its file out. Loading must report problems or
// succeed, never crash, hang or read outside the folder. A project that loads is played
// for a few frames with the input script when that loads too (the game's components
// included), traced and dumped, and the application quits as a run ends.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/Modules.h"
#include "platform/data/Module.h"
#include "platform/data/Runner.h"

namespace {

namespace fs = std::filesystem;

const std::array<const char*, 4> kFiles = {"project.json", "scenes/main.json",
                                           "templates/unit.json", "input.json"};

const fs::path& folder() {
  static const fs::path dir = [] {
    auto d = fs::temp_directory_path() / ("troopline_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "templates");
    return d;
  }();
  return dir;
}

// Writes the parts of `bytes` as the project's files and removes the files of parts it
// lacks; returns whether it held an input script.
bool writeProject(std::string_view bytes) {
  std::size_t part = 0;
  while (part < kFiles.size()) {
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    std::ofstream(folder() / kFiles[part], std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(end));
    ++part;
    if (end == bytes.size()) break;
    bytes.remove_prefix(end + 1);
  }
  for (std::size_t i = part; i < kFiles.size(); ++i) {
    std::error_code ec;
    fs::remove(folder() / kFiles[i], ec);
  }
  return part == kFiles.size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tl::registerPlatformModules(tl::TypeRegistry::instance());
  registerGameModules(tl::TypeRegistry::instance());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool withInput = writeProject(std::string_view(reinterpret_cast<const char*>(data), size));
  tl::RunOptions options;
  options.project = folder();
  if (withInput) options.input = folder() / "input.json";
  // A few frames: 0.25 s at 20 frames per second; physics steps follow the project's own
  // settings, so a fine fixed step still costs only a bounded number of steps.
  options.seconds = 0.25;
  options.fps = 20;
  options.trace = folder() / "trace.jsonl";
  options.dump = folder() / "dump.json";
  tl::Runner runner(options);
  std::vector<std::string> errors;
  if (!runner.prepare(errors)) return 0;
  runner.run();
  return 0;
}
