#include "platform/data/Project.h"

namespace tl {

std::string Diagnostic::text() const {
  std::string s = "error: ";
  if (!file.empty()) s += file + ": ";
  if (!place.empty()) s += place + ": ";
  return s + message;
}

}  // namespace tl
