// The Windows programs' C++ allocator (ThreadHeaps_win.cpp): operator new and delete take
// their blocks from a few private heaps, each thread from one of them, so that threads
// allocating at once do not queue for one heap's lock. A block may be freed on any thread.
#pragma once

namespace ostrel::platform {

// The heap (a Win32 heap handle) a block from operator new came from.
void* HeapOfBlockForTesting(const void* block);

}  // namespace ostrel::platform
