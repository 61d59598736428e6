// Limits of the hyperlink layer. Each bounds what a hostile file can make the program build.
#pragma once

#include <cstdint>

namespace pdf {

// Most entries one ToUnicode map may hold. A bfrange of two-byte codes yields up to 65536
// entries from a few bytes of input, so without a bound a small stream could demand
// gigabytes; real maps hold at most one entry per code.
inline constexpr std::int32_t kMaxCharacterMapEntries = 4 * 65536;

// Most bytes the destinations of one ToUnicode map may hold together.
inline constexpr std::int32_t kMaxCharacterMapBytes = 16 * 1024 * 1024;

}  // namespace pdf
