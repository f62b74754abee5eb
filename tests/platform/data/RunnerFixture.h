#pragma once
// Small project folders written to a temporary directory, and a runner to play them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/Runner.h"

namespace tl::test {

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    path_ = std::filesystem::temp_directory_path() /
            ("troopline-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// A project with one scene holding `objects` (the JSON of its object list).
inline void writeProject(const TempFolder& folder, const std::string& objects) {
  folder.write("project.json", R"({"scenes": ["scenes/main.json"]})");
  folder.write("scenes/main.json", R"({"name": "Main", "objects": [)" + objects + "]}");
}

// The slider, button and label most runner tests play with.
inline const char* kUiObjects = R"(
  {"id": "slider", "components": [{"component": "Slider", "value": 0.9}]},
  {"id": "button", "components": [{"component": "Button", "onClick": [
    {"target": {"ref": "status", "component": "Text"}, "method": "SetText", "args": ["clicked"]}]}]},
  {"id": "status", "components": [{"component": "Text", "text": "ready"}]})";

struct RunnerTest : ::testing::Test {
  TempFolder folder;
  RunOptions options;
  std::unique_ptr<Runner> runner;

  RunnerTest() {
    options.project = folder.path();
    options.seconds = 2;
  }
  // Writes the input script, prepares and starts the run; fails the test on errors.
  void start(const std::string& objects, const std::string& actions = "") {
    writeProject(folder, objects);
    if (!actions.empty())
      options.input = folder.write("input.json", R"({"actions": [)" + actions + "]}");
    runner = std::make_unique<Runner>(options);
    std::vector<std::string> errors;
    ASSERT_TRUE(runner->prepare(errors)) << ::testing::PrintToString(errors);
    runner->start();
  }
};

}  // namespace tl::test
