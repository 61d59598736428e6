// Each thread allocates from one of a few private heaps rather than every thread from the C
// runtime's one. The stream helpers and the search's page-model threads allocate and free
// millions of small blocks at once; on one shared heap they queue for its lock (under Wine,
// whose heaps have no low-fragmentation front end, a small block then costs four threads
// fifteen times what it costs one). A block records the heap it came from just before its
// bytes, so any thread may free it.
//
// Linked into each executable as an object of its own, so that these definitions replace
// the C++ library's.
#include "platform/heaps/ThreadHeaps.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// Heaps handed out in turn to threads as they first allocate. Threads come and go (the
// helpers of each search window), so their heaps are never destroyed; a few more heaps
// than helpers keep two running threads from sharing one most of the time.
constexpr unsigned kHeapCount = 16;

// The heap's handle, padded so that the bytes after it keep the alignment HeapAlloc gives.
struct alignas(8) CBlockHeader {
  HANDLE heap;
};
static_assert(sizeof(CBlockHeader) == 8);

HANDLE g_heaps[kHeapCount];
LONG g_nextHeap = 0;
DWORD g_slot = TLS_OUT_OF_INDEXES;
INIT_ONCE g_slotOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK AllocateSlot(PINIT_ONCE, PVOID, PVOID*) {
  g_slot = ::TlsAlloc();
  return TRUE;
}

HANDLE HeapNumber(unsigned number) {
  HANDLE heap =
      static_cast<HANDLE>(::InterlockedCompareExchangePointer(&g_heaps[number], nullptr, nullptr));
  if (heap != nullptr) return heap;
  HANDLE made = ::HeapCreate(0, 0, 0);
  if (made == nullptr) return ::GetProcessHeap();
  heap = static_cast<HANDLE>(::InterlockedCompareExchangePointer(&g_heaps[number], made, nullptr));
  if (heap == nullptr) return made;
  ::HeapDestroy(made);  // another thread made it first
  return heap;
}

// The calling thread's heap. The slot holds its number plus one (a new thread's slot is 0).
HANDLE ThreadHeap() {
  ::InitOnceExecuteOnce(&g_slotOnce, AllocateSlot, nullptr, nullptr);
  if (g_slot == TLS_OUT_OF_INDEXES) return ::GetProcessHeap();
  const DWORD lastError = ::GetLastError();  // TlsGetValue clears it; callers may look at it
  auto number = static_cast<unsigned>(reinterpret_cast<uintptr_t>(::TlsGetValue(g_slot)));
  if (number == 0) {
    number = static_cast<unsigned>(::InterlockedIncrement(&g_nextHeap) - 1) % kHeapCount + 1;
    ::TlsSetValue(g_slot, reinterpret_cast<void*>(static_cast<uintptr_t>(number)));
  }
  ::SetLastError(lastError);
  return HeapNumber(number - 1);
}

void* TryAllocate(std::size_t size) noexcept {
  if (size > SIZE_MAX - sizeof(CBlockHeader)) return nullptr;
  const HANDLE heap = ThreadHeap();
  auto* header = static_cast<CBlockHeader*>(::HeapAlloc(heap, 0, sizeof(CBlockHeader) + size));
  if (header == nullptr) return nullptr;
  header->heap = heap;
  return header + 1;
}

void* Allocate(std::size_t size) {
  for (;;) {
    if (void* block = TryAllocate(size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateNoThrow(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  CBlockHeader* header = static_cast<CBlockHeader*>(block) - 1;
  ::HeapFree(header->heap, 0, header);
}

}  // namespace

void* ostrel::platform::HeapOfBlockForTesting(const void* block) {
  return static_cast<const CBlockHeader*>(block)[-1].heap;
}

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
