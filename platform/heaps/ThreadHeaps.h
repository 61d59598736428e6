// The Windows programs' allocator (ThreadHeaps_win.cpp): operator new and delete serve small
// blocks from a cache of each thread's own, without a lock, and bigger ones from a few private
// heaps, each thread's from one of them; malloc, calloc, realloc and free take their small
// blocks from the same caches and leave the rest to the C runtime. A block may be freed on any
// thread.
#pragma once

#include <cstddef>

namespace ostrel::platform {

// The heap (a Win32 heap handle) a big block from operator new came from; null for a small
// block, which comes from the caches' chunks.
void* HeapOfBlockForTesting(const void* block);

// The bytes of all chunks taken so far for small blocks (never given back, only reused).
std::size_t SmallBlockChunkBytesForTesting();

}  // namespace ostrel::platform
