// Every type the engine and the game describe is registered by its module, so level data
// can name it: a description that its module's Module.cpp does not list is caught here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/TypeDesc.h"

namespace {

namespace fs = std::filesystem;

struct Described {
  std::string file;
  std::string macro;
  std::string name;
};

// The descriptions written in the sources of the engine and game folders.
std::vector<Described> describedTypes(const fs::path& root) {
  static const std::regex macro(
      R"re(^\s*TL_(DESCRIBE|DESCRIBE_RECORD)\((\w+)\)|^\s*TL_DEFINE_ENUM\([^,]+,\s*"(\w+)")re");
  const std::vector<std::string> notModules = {"app", "bench", "build", "cmake", "fuzz", "tests"};
  std::vector<fs::path> folders;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with('.') ||
        std::find(notModules.begin(), notModules.end(), name) != notModules.end())
      continue;
    if (name == "platform") {
      for (const fs::directory_entry& sub : fs::directory_iterator(top.path()))
        if (sub.is_directory()) folders.push_back(sub.path());
    } else {
      folders.push_back(top.path());
    }
  }
  std::vector<Described> out;
  for (const fs::path& folder : folders) {
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
      if (file.path().extension() != ".cpp") continue;
      std::ifstream in(file.path());
      for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, macro)) continue;
        const std::string rel = fs::relative(file.path(), root).string();
        if (m[3].matched)
          out.push_back({rel, "TL_DEFINE_ENUM", m[3]});
        else
          out.push_back({rel, "TL_" + m[1].str(), m[2]});
      }
    }
  }
  return out;
}

TEST(Registration, EveryDescribedTypeIsRegisteredByItsModule) {
  const char* source = std::getenv("TROOPLINE_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "TROOPLINE_SOURCE_DIR is not set";
  const std::vector<Described> described = describedTypes(source);
  ASSERT_GT(described.size(), 50u) << "the sources were not found under " << source;
  const tl::TypeRegistry& types = tl::TypeRegistry::instance();
  for (const Described& d : described) {
    const bool found = d.macro == "TL_DESCRIBE"          ? types.find(d.name) != nullptr
                       : d.macro == "TL_DESCRIBE_RECORD" ? types.findRecord(d.name) != nullptr
                                                         : types.findEnum(d.name) != nullptr;
    EXPECT_TRUE(found) << d.file << ": " << d.macro << " " << d.name
                       << " is not registered: list it in its folder's Module.cpp";
  }
}

}  // namespace
