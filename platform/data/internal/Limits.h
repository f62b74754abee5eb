#pragma once
// The sizes a project may reach: files, nesting and objects. Each is refused with an error
// rather than read, built or recursed into.
#include <cstddef>
#include <cstdint>

namespace tl::data {

// A file holds at most this many bytes.
inline constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
// JSON nesting deeper than this is refused while parsing, so nothing later recurses without
// end.
inline constexpr int kMaxJsonDepth = 200;
// Objects of one unit nest at most this deep, template instances included.
inline constexpr int kMaxNesting = 64;
// One scene or template expands to at most this many objects.
inline constexpr std::size_t kMaxObjects = 200000;
// A whole project (every template and every scene once) expands to at most this many.
inline constexpr std::size_t kMaxProjectObjects = 1000000;

}  // namespace tl::data
