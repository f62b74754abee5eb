#pragma once
// Writes an 8-bit RGBA picture (top row first) as a PNG file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tl::render {

// Empty on success, else what went wrong.
std::string writePng(const std::filesystem::path& path, int width, int height,
                     std::span<const std::uint8_t> rgba);

}  // namespace tl::render
