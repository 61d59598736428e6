// The Windows programs' operator new and delete, and their small malloc blocks. The search's
// helpers and the stream helpers make and drop millions of small blocks; the platform's heaps
// (Wine's above all, which have no front end for small blocks) cost over a hundred nanoseconds
// a block and queue threads for one lock. So:
//
// - Small blocks (up to kSmallLimit bytes) come in size classes 16 bytes apart. Each thread
//   keeps a free list per class and takes or gives a block without a call or a lock. A list
//   that runs dry takes a batch of blocks from the class's shared pool, or cuts new ones from
//   a chunk of its own; a list that grows past two batches gives one batch to the shared pool.
//   A block freed on another thread simply joins that thread's list: blocks move from the
//   threads that free them to the threads that make them through the shared pool, and what
//   every thread holds stays bounded.
// - Chunks are 64 KB, aligned to 64 KB (what VirtualAlloc gives), and a map with one byte per
//   64 KB of the address space tells a small block's class from its address alone, so small
//   blocks carry no header. Chunks are kept for reuse, never given back.
// - When a thread ends, its lists go to the shared pools and its cache (with its partly cut
//   chunks) waits for the next thread, so helpers that come and go reuse the same memory.
// - Bigger blocks come from one of a few private heaps (HeapCreate), each thread's cache with
//   its own, so that threads do not queue for one heap lock; a header before the block names
//   its heap, so any thread frees it.
//
// Every block is aligned to __STDCPP_DEFAULT_NEW_ALIGNMENT__ (16), which the compiler takes
// plain operator new to give; over-aligned types use the C++ library's aligned forms as before.
// Linked into each executable as an object of its own, so that these definitions replace the
// C++ library's and the C runtime's.
#include "platform/heaps/ThreadHeaps.h"

#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kClassStep = 16;
constexpr std::size_t kSmallLimit = 512;
constexpr unsigned kClassCount = kSmallLimit / kClassStep;
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kRegionSize = 16 * kChunkSize;  // chunks reserved at once
constexpr unsigned kHeapCount = 16;
static_assert(kClassStep % kAlignment == 0);
static_assert(sizeof(void*) == 4, "the chunk map covers a 32-bit address space");

constexpr unsigned ClassOfSize(std::size_t size) {
  return size == 0 ? 0 : static_cast<unsigned>((size - 1) / kClassStep);
}
constexpr std::size_t BlockSize(unsigned sizeClass) {
  return (sizeClass + 1) * kClassStep;
}
// Blocks moved between a thread and the shared pool at once: about 4 KB, at least 8.
constexpr unsigned BatchLength(unsigned sizeClass) {
  const std::size_t length = 4096 / BlockSize(sizeClass);
  return length < 8 ? 8 : length > 64 ? 64 : static_cast<unsigned>(length);
}

// A free small block. The first block of a batch in a shared pool also links the next batch.
struct FreeBlock {
  FreeBlock* next;
  FreeBlock* nextBatch;
  unsigned batchLength;
};
static_assert(sizeof(FreeBlock) <= kClassStep);

// 0 for memory that is no chunk of ours, else a chunk's class plus one.
uint8_t g_classOfChunk[(uint64_t{UINT32_MAX} + 1) / kChunkSize];

unsigned ClassOfBlock(const void* block) {
  return g_classOfChunk[reinterpret_cast<uintptr_t>(block) / kChunkSize];
}

struct SharedPool {
  SRWLOCK lock = SRWLOCK_INIT;
  FreeBlock* batches = nullptr;
};
SharedPool g_pools[kClassCount];

SRWLOCK g_chunkLock = SRWLOCK_INIT;
char* g_regionNext = nullptr;
char* g_regionEnd = nullptr;
std::atomic<std::size_t> g_chunkBytes{0};

// A new chunk for blocks of one class, or null when the address space has none.
char* TakeChunk(unsigned sizeClass) {
  ::AcquireSRWLockExclusive(&g_chunkLock);
  if (g_regionNext == g_regionEnd) {
    std::size_t size = kRegionSize;
    void* region = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (region == nullptr) {
      size = kChunkSize;
      region = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    }
    g_regionNext = static_cast<char*>(region);
    g_regionEnd = region == nullptr ? nullptr : g_regionNext + size;
  }
  char* chunk = g_regionNext;
  if (chunk != nullptr) {
    g_regionNext += kChunkSize;
    g_classOfChunk[reinterpret_cast<uintptr_t>(chunk) / kChunkSize] =
        static_cast<uint8_t>(sizeClass + 1);
    g_chunkBytes += kChunkSize;
  }
  ::ReleaseSRWLockExclusive(&g_chunkLock);
  return chunk;
}

HANDLE g_heaps[kHeapCount];
LONG g_nextHeap = 0;

HANDLE NextHeap() {
  const unsigned number = static_cast<unsigned>(::InterlockedIncrement(&g_nextHeap)) % kHeapCount;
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

struct ThreadCache {
  struct List {
    FreeBlock* head;
    unsigned length;
  };
  struct Chunk {
    char* next;
    char* end;
  };
  List lists[kClassCount];
  Chunk cutting[kClassCount];
  HANDLE heap;
  ThreadCache* nextIdle;
};

// Takes the first `length` blocks off a list as one batch.
FreeBlock* DetachBatch(ThreadCache::List& list, unsigned length) {
  FreeBlock* first = list.head;
  FreeBlock* last = first;
  for (unsigned k = 1; k < length; ++k)
    last = last->next;
  list.head = last->next;
  list.length -= length;
  last->next = nullptr;
  first->batchLength = length;
  return first;
}

void GiveBatch(unsigned sizeClass, FreeBlock* batch) {
  SharedPool& pool = g_pools[sizeClass];
  ::AcquireSRWLockExclusive(&pool.lock);
  batch->nextBatch = pool.batches;
  pool.batches = batch;
  ::ReleaseSRWLockExclusive(&pool.lock);
}

// A block for a list that is empty: from a shared batch, else cut from the thread's chunk
// together with the rest of a batch. Null when no memory is left for a chunk.
__attribute__((noinline)) void* Refill(ThreadCache& cache, unsigned sizeClass) {
  ThreadCache::List& list = cache.lists[sizeClass];
  SharedPool& pool = g_pools[sizeClass];
  ::AcquireSRWLockExclusive(&pool.lock);
  FreeBlock* batch = pool.batches;
  if (batch != nullptr) pool.batches = batch->nextBatch;
  ::ReleaseSRWLockExclusive(&pool.lock);
  if (batch != nullptr) {
    list.head = batch->next;
    list.length = batch->batchLength - 1;
    return batch;
  }
  ThreadCache::Chunk& chunk = cache.cutting[sizeClass];
  const std::size_t size = BlockSize(sizeClass);
  void* first = nullptr;
  for (unsigned made = 0; made < BatchLength(sizeClass); ++made) {
    if (static_cast<std::size_t>(chunk.end - chunk.next) < size) {
      char* fresh = TakeChunk(sizeClass);
      if (fresh == nullptr) break;
      chunk = {fresh, fresh + kChunkSize};
    }
    auto* block = reinterpret_cast<FreeBlock*>(chunk.next);
    chunk.next += size;
    if (first == nullptr) {
      first = block;
      continue;
    }
    block->next = list.head;
    list.head = block;
    ++list.length;
  }
  return first;
}

void* TakeSmall(ThreadCache& cache, unsigned sizeClass) {
  ThreadCache::List& list = cache.lists[sizeClass];
  FreeBlock* block = list.head;
  if (block == nullptr) return Refill(cache, sizeClass);
  list.head = block->next;
  --list.length;
  return block;
}

void GiveSmall(ThreadCache& cache, unsigned sizeClass, void* block) {
  ThreadCache::List& list = cache.lists[sizeClass];
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = list.head;
  list.head = freed;
  if (++list.length > 2 * BatchLength(sizeClass))
    GiveBatch(sizeClass, DetachBatch(list, BatchLength(sizeClass)));
}

// The cache of threads that have none: those past their end (a destructor run after the
// thread's cache was handed on) and any thread when the system gave no slot. Used under a lock.
ThreadCache g_sharedCache;
SRWLOCK g_sharedCacheLock = SRWLOCK_INIT;

// Caches of threads that ended, for the next threads to take.
ThreadCache* g_idleCaches = nullptr;
SRWLOCK g_idleLock = SRWLOCK_INIT;

// Each thread's cache is in a TLS slot (read straight from the thread's TEB: TlsGetValue
// would cost a call and set the last error); a fiber-local slot with a callback tells when
// the thread ends.
std::atomic<DWORD> g_tlsSlot{TLS_OUT_OF_INDEXES};
DWORD g_flsSlot = FLS_OUT_OF_INDEXES;
INIT_ONCE g_slotsOnce = INIT_ONCE_STATIC_INIT;
void* const kThreadEnded = reinterpret_cast<void*>(1);

void NTAPI HandOnCache(void* value) {
  auto* cache = static_cast<ThreadCache*>(value);
  if (cache == nullptr) return;
  ::TlsSetValue(g_tlsSlot.load(std::memory_order_relaxed), kThreadEnded);
  for (unsigned sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
    ThreadCache::List& list = cache->lists[sizeClass];
    while (list.length > 0) {
      const unsigned length =
          list.length < BatchLength(sizeClass) ? list.length : BatchLength(sizeClass);
      GiveBatch(sizeClass, DetachBatch(list, length));
    }
  }
  ::AcquireSRWLockExclusive(&g_idleLock);
  cache->nextIdle = g_idleCaches;
  g_idleCaches = cache;
  ::ReleaseSRWLockExclusive(&g_idleLock);
}

BOOL CALLBACK AllocateSlots(PINIT_ONCE, PVOID, PVOID*) {
  g_flsSlot = ::FlsAlloc(HandOnCache);
  if (g_flsSlot != FLS_OUT_OF_INDEXES) g_tlsSlot.store(::TlsAlloc(), std::memory_order_release);
  return TRUE;
}

// GCC takes the read through the fs segment for a read of address 0x18.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
void* ThreadSlotValue() {
  const DWORD slot = g_tlsSlot.load(std::memory_order_acquire);
  if (slot < TLS_MINIMUM_AVAILABLE) return NtCurrentTeb()->TlsSlots[slot];
  if (slot == TLS_OUT_OF_INDEXES) return nullptr;
  const DWORD lastError = ::GetLastError();
  void* value = ::TlsGetValue(slot);
  ::SetLastError(lastError);
  return value;
}
#pragma GCC diagnostic pop

// The first allocation of a thread gives it a cache. Null: the thread is to use the shared one.
__attribute__((noinline)) ThreadCache* AttachCache() {
  const DWORD lastError = ::GetLastError();
  ::InitOnceExecuteOnce(&g_slotsOnce, AllocateSlots, nullptr, nullptr);
  const DWORD slot = g_tlsSlot.load(std::memory_order_acquire);
  ThreadCache* cache = nullptr;
  if (slot != TLS_OUT_OF_INDEXES && ::TlsGetValue(slot) == nullptr) {
    ::AcquireSRWLockExclusive(&g_idleLock);
    cache = g_idleCaches;
    if (cache != nullptr) g_idleCaches = cache->nextIdle;
    ::ReleaseSRWLockExclusive(&g_idleLock);
    if (cache == nullptr) {
      cache = static_cast<ThreadCache*>(
          ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ThreadCache)));
      if (cache != nullptr) cache->heap = NextHeap();
    }
    if (cache != nullptr) {
      ::FlsSetValue(g_flsSlot, cache);
      ::TlsSetValue(slot, cache);
    }
  }
  ::SetLastError(lastError);
  return cache;
}

ThreadCache* CurrentCache() {
  void* value = ThreadSlotValue();
  if (value == kThreadEnded) return nullptr;
  if (value != nullptr) return static_cast<ThreadCache*>(value);
  return AttachCache();
}

// What lies just before a big block: its heap, and where the heap's block starts (the block is
// moved up to the next multiple of kAlignment).
struct BigBlockHeader {
  HANDLE heap;
  void* start;
};
// HeapAlloc aligns to at least the header's size, so kAlignment extra bytes hold the header
// and the move.
static_assert(sizeof(BigBlockHeader) <= 8 && kAlignment >= sizeof(BigBlockHeader));

void* TakeBig(HANDLE heap, std::size_t size) {
  if (size > SIZE_MAX - kAlignment) return nullptr;
  void* start = ::HeapAlloc(heap, 0, size + kAlignment);
  if (start == nullptr) return nullptr;
  const uintptr_t block =
      (reinterpret_cast<uintptr_t>(start) + sizeof(BigBlockHeader) + kAlignment - 1) &
      ~uintptr_t{kAlignment - 1};
  auto* header = reinterpret_cast<BigBlockHeader*>(block) - 1;
  *header = {heap, start};
  return reinterpret_cast<void*>(block);
}

// A small block for the thread's cache, or null when no chunk is left.
void* TakeSmallBlock(ThreadCache* cache, std::size_t size) noexcept {
  if (cache != nullptr) return TakeSmall(*cache, ClassOfSize(size));
  ::AcquireSRWLockExclusive(&g_sharedCacheLock);
  void* block = TakeSmall(g_sharedCache, ClassOfSize(size));
  ::ReleaseSRWLockExclusive(&g_sharedCacheLock);
  return block;
}

void GiveSmallBlock(void* block, unsigned chunkClass) noexcept {
  if (ThreadCache* cache = CurrentCache()) {
    GiveSmall(*cache, chunkClass - 1, block);
    return;
  }
  ::AcquireSRWLockExclusive(&g_sharedCacheLock);
  GiveSmall(g_sharedCache, chunkClass - 1, block);
  ::ReleaseSRWLockExclusive(&g_sharedCacheLock);
}

void* TryAllocate(std::size_t size) noexcept {
  ThreadCache* cache = CurrentCache();
  if (size <= kSmallLimit) {
    if (void* block = TakeSmallBlock(cache, size)) return block;
    // No room for another chunk: a heap may still have a few bytes.
  }
  return TakeBig(cache != nullptr ? cache->heap : ::GetProcessHeap(), size);
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  const unsigned chunkClass = ClassOfBlock(block);
  if (chunkClass != 0) {
    GiveSmallBlock(block, chunkClass);
    return;
  }
  const BigBlockHeader& header = static_cast<BigBlockHeader*>(block)[-1];
  ::HeapFree(header.heap, 0, header.start);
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

}  // namespace

void* ostrel::platform::HeapOfBlockForTesting(const void* block) {
  if (ClassOfBlock(block) != 0) return nullptr;
  return static_cast<const BigBlockHeader*>(block)[-1].heap;
}

std::size_t ostrel::platform::SmallBlockChunkBytesForTesting() {
  return g_chunkBytes.load();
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

// The C functions take small blocks from the same caches (the engine keeps strings and
// buffers in malloc's blocks). Everything else stays the C runtime's: bigger blocks, and
// blocks it makes itself (_strdup) and frees itself; a block of ours is told apart by the chunk
// map, so free and realloc pass any other block on to the runtime.
namespace {

struct RuntimeHeap {
  void*(__cdecl* malloc)(std::size_t);
  void*(__cdecl* calloc)(std::size_t, std::size_t);
  void*(__cdecl* realloc)(void*, std::size_t);
  void(__cdecl* free)(void*);
};
RuntimeHeap g_runtime;
INIT_ONCE g_runtimeOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK FindRuntimeHeap(PINIT_ONCE, PVOID, PVOID*) {
#ifdef _UCRT
  const HMODULE runtime = ::GetModuleHandleW(L"ucrtbase.dll");
#else
  const HMODULE runtime = ::GetModuleHandleW(L"msvcrt.dll");
#endif
  if (runtime == nullptr) return FALSE;
  g_runtime.malloc = reinterpret_cast<decltype(g_runtime.malloc)>(
      reinterpret_cast<void*>(::GetProcAddress(runtime, "malloc")));
  g_runtime.calloc = reinterpret_cast<decltype(g_runtime.calloc)>(
      reinterpret_cast<void*>(::GetProcAddress(runtime, "calloc")));
  g_runtime.realloc = reinterpret_cast<decltype(g_runtime.realloc)>(
      reinterpret_cast<void*>(::GetProcAddress(runtime, "realloc")));
  g_runtime.free = reinterpret_cast<decltype(g_runtime.free)>(
      reinterpret_cast<void*>(::GetProcAddress(runtime, "free")));
  return g_runtime.malloc && g_runtime.calloc && g_runtime.realloc && g_runtime.free;
}

// The runtime's functions; without them the process cannot go on.
const RuntimeHeap& Runtime() {
  const DWORD lastError = ::GetLastError();
  if (!::InitOnceExecuteOnce(&g_runtimeOnce, FindRuntimeHeap, nullptr, nullptr))
    ::FatalAppExitW(0, L"The C runtime's heap functions were not found.");
  ::SetLastError(lastError);
  return g_runtime;
}

}  // namespace

extern "C" {

void* __cdecl malloc(std::size_t size) {
  if (size <= kSmallLimit)
    if (void* block = TakeSmallBlock(CurrentCache(), size)) return block;
  return Runtime().malloc(size);
}

void* __cdecl calloc(std::size_t count, std::size_t size) {
  if (count != 0 && size > SIZE_MAX / count) return Runtime().calloc(count, size);  // refuses
  const std::size_t bytes = count * size;
  if (bytes <= kSmallLimit)
    if (void* block = TakeSmallBlock(CurrentCache(), bytes)) return std::memset(block, 0, bytes);
  return Runtime().calloc(count, size);
}

void __cdecl free(void* block) {
  if (block == nullptr) return;
  const unsigned chunkClass = ClassOfBlock(block);
  if (chunkClass != 0)
    GiveSmallBlock(block, chunkClass);
  else
    Runtime().free(block);
}

// As the runtime's realloc: a null block is a new one, size 0 frees the block and gives null,
// and a block that cannot grow stays as it was.
void* __cdecl realloc(void* block, std::size_t size) {
  if (block == nullptr) return malloc(size);
  const unsigned chunkClass = ClassOfBlock(block);
  if (chunkClass == 0) return Runtime().realloc(block, size);
  if (size == 0) {
    GiveSmallBlock(block, chunkClass);
    return nullptr;
  }
  const std::size_t room = BlockSize(chunkClass - 1);
  if (size <= room && size > room / 2) return block;
  void* moved = malloc(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, size < room ? size : room);
  GiveSmallBlock(block, chunkClass);
  return moved;
}

}  // extern "C"
