#pragma once
// Reading the JSON files of a project folder. Every path is checked before anything is
// opened: it must be relative, must not climb out of the folder (written with "..", or
// through a symbolic link), and must name a regular file of reasonable size.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/Project.h"

namespace tl::data {

// Nesting deeper than this is refused while parsing, so nothing later recurses without end.
inline constexpr int kMaxJsonDepth = 200;
inline constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Parses text as JSON; on failure reports "malformed JSON" with line and column.
std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& file,
                                        std::vector<Diagnostic>& errors);

class ProjectFiles {
 public:
  // `root` is the project folder; it need not be canonical.
  explicit ProjectFiles(const std::filesystem::path& root);

  const std::filesystem::path& root() const { return root_; }

  // The path `written` in `namingFile` (both relative to the project folder; paths are
  // relative to the folder of the file that names them), as the project-relative name of
  // a file that exists inside the folder; nullopt after reporting why not.
  std::optional<std::string> resolve(const std::string& written, const std::string& namingFile,
                                     const std::string& place,
                                     std::vector<Diagnostic>& errors) const;

  // Reads and parses a file named by its project-relative name (as resolve() returns it).
  std::optional<nlohmann::json> read(const std::string& relative,
                                     std::vector<Diagnostic>& errors) const;

 private:
  std::filesystem::path root_;  // absolute and canonical
};

}  // namespace tl::data
