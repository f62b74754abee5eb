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
#include "platform/data/internal/Limits.h"

namespace tl::data {

// Parses text as JSON in time linear in its length; on failure reports "malformed JSON"
// with line and column. Reading stops, with an error, once the nesting passes
// kMaxJsonDepth or the text has written more than `maxObjects` level objects (elements of
// "objects" and "children" lists; written objects never outnumber what they expand to).
std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& file,
                                        std::vector<Diagnostic>& errors,
                                        std::size_t maxObjects = kMaxProjectObjects);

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

  // Reads and parses a file named by its project-relative name (as resolve() returns it),
  // refusing it once it writes more than `maxObjects` level objects.
  std::optional<nlohmann::json> read(const std::string& relative, std::vector<Diagnostic>& errors,
                                     std::size_t maxObjects = kMaxProjectObjects) const;

 private:
  std::filesystem::path root_;  // absolute and canonical
};

}  // namespace tl::data
