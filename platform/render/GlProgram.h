#pragma once
// Compiling and linking shader programs; a failure is a broken build of the engine, so it
// throws with the driver's log.
#include <cstdint>

namespace tl::render {

std::uint32_t linkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace tl::render
