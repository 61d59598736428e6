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

// Deepest bookmark (outline item) whose actions are read: readers show a few levels, and a
// hostile outline could nest as deep as it has objects. Items below it are not listed.
inline constexpr int kMaxOutlineDepth = 64;

// Longest /Next chain of one action that is followed (an action of a chain counts its depth,
// a chain that comes back to an action of its own ends there).
inline constexpr int kMaxActionChainDepth = 64;

// Deepest name tree node read when a bookmark's destination is looked up by name.
inline constexpr int kMaxNameTreeDepth = 32;

}  // namespace pdf
