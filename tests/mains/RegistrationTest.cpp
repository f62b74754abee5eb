// Every type the engine and the game describe is registered by its module, so level data
// can name it: a description that its module's Module.cpp does not list is caught here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeDesc.h"

namespace {

namespace fs = std::filesystem;

// One description macro found in the sources: the path relative to the root, the macro's name
// without its parenthesis, and the name to look up in the registry.
struct Described {
  std::string file;
  std::string macro;
  std::string name;
};

// The descriptions written in the sources of the engine and game folders.
std::vector<Described> describedTypes(const fs::path& root) {
  // Top-level folders left out of the scan. Every other one is searched unless its name starts
  // with a dot, so a new folder whose descriptions this program does not register belongs in this
  // list.
  const std::vector<std::string> notModules = {"app", "bench", "build", "cmake", "fuzz", "tests"};
  std::vector<fs::path> folders;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with('.') ||
        std::find(notModules.begin(), notModules.end(), name) != notModules.end())
      continue;
    // The file scan below does not descend into subfolders, so the modules one level down in
    // platform are added one by one.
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
        const std::string rel = fs::relative(file.path(), root).string();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        // This view points into `line` and is valid only until the next getline; the name is
        // therefore copied into a string before it is stored.
        const std::string_view text = std::string_view(line).substr(start);
        // The opening parenthesis is part of each prefix, so "TL_DESCRIBE(" does not also match a
        // TL_DESCRIBE_RECORD line.
        for (const char* macro : {"TL_DESCRIBE(", "TL_DESCRIBE_RECORD(", "TL_DEFINE_ENUM("}) {
          const std::string_view m(macro);
          if (!text.starts_with(m)) continue;
          std::string_view rest = text.substr(m.size());
          std::string name;
          if (m == "TL_DEFINE_ENUM(") {
            // TL_DEFINE_ENUM(Type, "Name", ...): the registry knows it by Name.
            const std::size_t open = rest.find('"');
            // Without a first quote, `open` is npos and `open + 1` wraps to 0. The search still
            // runs within bounds, and the check after it drops the line.
            const std::size_t close = rest.find('"', open + 1);
            if (open == std::string_view::npos || close == std::string_view::npos) continue;
            name = std::string(rest.substr(open + 1, close - open - 1));
          } else {
            // "TL_DESCRIBE(Recorder) {" yields "Recorder".
            name = std::string(rest.substr(0, rest.find(')')));
          }
          out.push_back({rel, std::string(m.substr(0, m.size() - 1)), name});
        }
      }
    }
  }
  return out;
}

TEST(Registration, EveryDescribedTypeIsRegisteredByItsModule) {
  // The assertion must come before the path is built, because a null pointer cannot be turned into
  // one.
  const char* source = std::getenv("TROOPLINE_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "TROOPLINE_SOURCE_DIR is not set";
  const std::vector<Described> described = describedTypes(source);
  // With an empty list the loop below would pass without checking anything, so a wrong root has to
  // fail here.
  ASSERT_GT(described.size(), 50u) << "the sources were not found under " << source;
  const tl::TypeRegistry& types = tl::TypeRegistry::instance();
  for (const Described& d : described) {
    // Classes, records and enumerations have separate lookups, and the macro decides which one is
    // asked.
    const bool found = d.macro == "TL_DESCRIBE"          ? types.find(d.name) != nullptr
                       : d.macro == "TL_DESCRIBE_RECORD" ? types.findRecord(d.name) != nullptr
                                                         : types.findEnum(d.name) != nullptr;
    EXPECT_TRUE(found) << d.file << ": " << d.macro << " " << d.name
                       << " is not registered: list it in its folder's Module.cpp";
  }
}

// Listings, the schema and editors' hover texts explain every field and every value of an
// enumeration from the type descriptions; one left without its line is caught here.
TEST(Registration, EveryFieldAndEnumerationValueIsExplained) {
  const tl::TypeRegistry& types = tl::TypeRegistry::instance();
  // Guards against an empty registry, which would let the loops pass unseen. The expectations in
  // them do not stop the test, so one run names every field and value without a description.
  ASSERT_GT(types.types().size(), 50u);
  for (const tl::TypeDesc* t : types.types())
    for (const tl::FieldDesc& f : t->fields)
      EXPECT_FALSE(f.description.empty())
          << t->name << "." << f.name << " has no description: add .describe(\"...\", unit)";
  for (const tl::RecordDesc* r : types.records())
    for (const tl::FieldDesc& f : r->fields)
      EXPECT_FALSE(f.description.empty()) << r->name << "." << f.name << " has no description";
  for (const tl::EnumDesc* e : types.enums())
    for (const tl::EnumDesc::Item& i : e->items)
      EXPECT_FALSE(i.description.empty()) << e->name << "." << i.name << " has no description";
}

}  // namespace
