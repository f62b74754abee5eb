#pragma once
// Where a problem is, for machines and editors: the JSON Pointer (RFC 6901) of the place a
// diagnostic names, and the line and column of that value in its file; and the known name
// an unknown one was most likely meant to be.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Project.h"

namespace tl::data {

// `objects[2] "Gate" components[1] GatePart._count` -> `/objects/2/components/1/_count`.
// Labels (an object's quoted name) and component type names say nothing about the path.
std::string pointerOfPlace(const std::string& place);

// A pointer segment: `~` as `~0`, `/` as `~1`.
std::string escapePointer(const std::string& segment);

struct TextPosition {
  int line = 0, column = 0;  // from 1; column counts bytes
};
// The position of the value `pointer` names in the JSON `text`; for a pointer that goes
// deeper than the text does, the deepest value on its way. Nullopt for text that is not JSON.
std::optional<TextPosition> locatePointer(const std::string& text, const std::string& pointer);

// Fills in the pointer, line and column of each diagnostic; files are read from `base`
// joined with the diagnostic's file (an absolute file name stays as it is).
void locate(std::vector<Diagnostic>& diagnostics, const std::filesystem::path& base);
// The same for one diagnostic of the file whose text is `text`.
void locateIn(Diagnostic& diagnostic, const std::string& text);

// `did you mean "_count"?` for the known name closest to `name` in edit distance, when it
// is close enough to be a typo; else empty.
std::string didYouMean(const std::string& name, const std::vector<std::string>& known);

}  // namespace tl::data
