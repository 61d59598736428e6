#include "platform/heaps/ThreadHeaps.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every heap of the process passes the system's own consistency check.
bool AllHeapsValid() {
  std::vector<HANDLE> heaps(256);
  const DWORD count = ::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  for (DWORD k = 0; k < count && k < heaps.size(); ++k)
    if (!::HeapValidate(heaps[k], 0, nullptr)) return false;
  return true;
}

// Threads wait here for each other (std::barrier of this C++ library can miss a wake-up on
// Windows).
class Rendezvous {
 public:
  explicit Rendezvous(unsigned threads) : threads_(threads) {}
  void arrive_and_wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    const unsigned round = round_;
    if (++arrived_ == threads_) {
      arrived_ = 0;
      ++round_;
      all_.notify_all();
      return;
    }
    all_.wait(lock, [&] { return round_ != round; });
  }

 private:
  const unsigned threads_;
  unsigned arrived_ = 0;
  unsigned round_ = 0;
  std::mutex mutex_;
  std::condition_variable all_;
};

TEST(ThreadHeaps, ThreadsRunningAtOnceTakeBigBlocksFromHeapsOfTheirOwn) {
  constexpr int kThreads = 4;
  std::vector<void*> heaps(kThreads);
  std::vector<void*> smallBlockHeaps(kThreads);
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ++started;
      while (started < kThreads)
        std::this_thread::yield();  // all alive at once
      auto big = std::make_unique<char[]>(4096);
      heaps[t] = ostrel::platform::HeapOfBlockForTesting(big.get());
      auto small = std::make_unique<char[]>(24);
      smallBlockHeaps[t] = ostrel::platform::HeapOfBlockForTesting(small.get());
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(std::set<void*>(heaps.begin(), heaps.end()).size(), heaps.size());
  EXPECT_EQ(heaps.end(), std::find(heaps.begin(), heaps.end(), ::GetProcessHeap()));
  EXPECT_EQ(heaps.end(), std::find(heaps.begin(), heaps.end(), nullptr));
  // Small blocks come from the threads' caches, not from a heap.
  EXPECT_EQ(smallBlockHeaps, std::vector<void*>(kThreads, nullptr));
}

// Threads make blocks of every size class and some bigger, then check and free their
// neighbour's, round after round: no block is handed out twice or overwritten.
TEST(ThreadHeaps, ThreadsFreeingEachOthersBlocksKeepEveryBlockIntact) {
  constexpr unsigned kThreads = 8;
  constexpr unsigned kBlocks = 3000;
  constexpr int kRounds = 12;
  struct Made {
    unsigned char* bytes;
    std::size_t size;
  };
  std::vector<std::vector<Made>> made(kThreads, std::vector<Made>(kBlocks));
  Rendezvous sync(kThreads);
  std::atomic<unsigned> damaged{0};
  auto work = [&](unsigned t) {
    for (int round = 0; round < kRounds; ++round) {
      for (unsigned k = 0; k < kBlocks; ++k) {
        const std::size_t size = (k * 7919 + round * 31 + t) % 700;
        auto* bytes = static_cast<unsigned char*>(::operator new(size));
        std::memset(bytes, static_cast<int>(t * 16 + k % 16), size);
        made[t][k] = {bytes, size};
      }
      sync.arrive_and_wait();
      const unsigned other = (t + 1 + round) % kThreads;
      for (unsigned k = 0; k < kBlocks; ++k) {
        const Made& block = made[other][k];
        const auto expected = static_cast<unsigned char>(other * 16 + k % 16);
        for (std::size_t b = 0; b < block.size; ++b)
          if (block.bytes[b] != expected) {
            ++damaged;
            break;
          }
        ::operator delete(block.bytes);
      }
      sync.arrive_and_wait();
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t)
    threads.emplace_back(work, t);
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(damaged, 0u);
  EXPECT_TRUE(AllHeapsValid());
}

// Helpers come and go (a new pair for every window of pages): the memory of those that ended
// serves the next ones, whether a block was freed on its maker's thread, on another short-lived
// one or on one that stays (as page models made by helpers are freed by the calling thread).
TEST(ThreadHeaps, ShortLivedThreadsReuseTheMemoryOfThoseBefore) {
  constexpr int kRounds = 60;
  constexpr unsigned kBlocks = 20000;
  std::size_t afterWarmUp = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<void*> blocks(kBlocks);
    std::thread maker([&] {
      for (unsigned k = 0; k < kBlocks; ++k)
        blocks[k] = ::operator new(1 + k % 512);
      for (unsigned k = 0; k < kBlocks; k += 3) {  // a third freed by their maker
        ::operator delete(blocks[k]);
        blocks[k] = nullptr;
      }
    });
    maker.join();
    std::thread freer([&] {
      for (unsigned k = 1; k < kBlocks; k += 3)
        ::operator delete(blocks[k]);
    });
    freer.join();
    for (unsigned k = 2; k < kBlocks; k += 3)  // and a third by a thread that stays
      ::operator delete(blocks[k]);
    if (round == 4) afterWarmUp = ostrel::platform::SmallBlockChunkBytesForTesting();
  }
  // One round's blocks take about 5 MB; a cache lost with its thread would cost a chunk per
  // size class (2 MB), a round's blocks kept from reuse 5 MB, every round.
  EXPECT_LE(ostrel::platform::SmallBlockChunkBytesForTesting(), afterWarmUp + (1u << 20));
  EXPECT_TRUE(AllHeapsValid());
}

// Blocks made on short-lived threads (more of them than there are heaps) outlive them and are
// freed on others, as page models are; the heaps stay sound and the bytes intact.
TEST(ThreadHeaps, BlocksOutliveTheirThreadAndAreFreedOnAnother) {
  constexpr int kRounds = 40;
  constexpr int kBlocksPerThread = 2000;
  std::vector<std::unique_ptr<std::vector<uint32_t>>> made;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<std::vector<uint32_t>>> batch(kBlocksPerThread);
    std::thread maker([&] {
      for (int k = 0; k < kBlocksPerThread; ++k)
        batch[k] = std::make_unique<std::vector<uint32_t>>(1 + k % 97, round * 100000 + k);
    });
    maker.join();
    // Half freed by a thread of their own, half kept to the end on this one.
    std::thread freer([&] {
      for (int k = 0; k < kBlocksPerThread; k += 2)
        batch[k].reset();
    });
    freer.join();
    for (int k = 1; k < kBlocksPerThread; k += 2)
      made.push_back(std::move(batch[k]));
  }
  for (size_t i = 0; i < made.size(); ++i) {
    const int round = static_cast<int>(i) / (kBlocksPerThread / 2);
    const int k = 1 + 2 * (static_cast<int>(i) % (kBlocksPerThread / 2));
    ASSERT_EQ(made[i]->size(), static_cast<size_t>(1 + k % 97));
    ASSERT_EQ(made[i]->front(), static_cast<uint32_t>(round * 100000 + k));
  }
  made.clear();
  EXPECT_TRUE(AllHeapsValid());
}

// Plain new is taken by the compiler to align to __STDCPP_DEFAULT_NEW_ALIGNMENT__ (16 here,
// more than the C runtime's malloc gives); over-aligned types take the aligned forms.
TEST(ThreadHeaps, BlocksAreAlignedAndDistinctEvenWhenEmpty) {
  std::vector<std::unique_ptr<unsigned char[]>> blocks;
  std::set<const void*> seen;
  const std::vector<size_t> sizes = {0,   1,   7,   8,   15,  16,   17,      100,
                                     255, 256, 511, 512, 513, 4096, 1u << 20};
  for (size_t size : sizes) {
    blocks.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[size]));
    const void* block = blocks.back().get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u) << size;
    EXPECT_TRUE(seen.insert(block).second) << size;
    std::memset(blocks.back().get(), static_cast<int>(blocks.size()), size);
  }
  for (size_t k = 0; k < sizes.size(); ++k)
    for (size_t b = 0; b < sizes[k]; ++b)
      ASSERT_EQ(blocks[k][b], k + 1) << sizes[k];
  blocks.clear();

  struct alignas(64) Wide {
    char bytes[64];
  };
  std::unique_ptr<Wide[]> wide(new Wide[3]);
  void* aligned = ::operator new (40, std::align_val_t{32});
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 32, 0u);
  std::thread([&] {  // freed on another thread, as any block may be
    wide.reset();
    ::operator delete (aligned, std::align_val_t{32});
  })
      .join();
  EXPECT_TRUE(AllHeapsValid());
}

// The C functions share the small-block caches; blocks the runtime made itself (_strdup) are
// still freed by the runtime, and realloc keeps the bytes whether a block grows, shrinks or
// moves between the caches and the runtime's heap.
TEST(ThreadHeaps, CFunctionsKeepTheRuntimesContract) {
  auto* dirty = static_cast<unsigned char*>(std::malloc(64));
  std::memset(dirty, 0xff, 64);
  std::free(dirty);
  auto* zeroed = static_cast<unsigned char*>(std::calloc(8, 8));  // likely the same block
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(std::count(zeroed, zeroed + 64, 0), 64);
  std::free(zeroed);
  volatile size_t huge = SIZE_MAX / 2;
  EXPECT_EQ(std::calloc(huge, 4), nullptr);

  std::free(::_strdup("made by the runtime"));
  std::free(nullptr);

  struct Resize {
    size_t from;
    size_t to;
  };
  const Resize resizes[] = {{1, 16},    {16, 17},  {100, 40},    {40, 500},
                            {500, 513}, {513, 20}, {2000, 4000}, {4000, 300}};
  for (const Resize& resize : resizes) {
    SCOPED_TRACE(std::to_string(resize.from) + " to " + std::to_string(resize.to));
    auto* block = static_cast<unsigned char*>(std::malloc(resize.from));
    ASSERT_NE(block, nullptr);
    for (size_t b = 0; b < resize.from; ++b)
      block[b] = static_cast<unsigned char>(b * 7);
    auto* resized = static_cast<unsigned char*>(std::realloc(block, resize.to));
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(resized) % 8, 0u);
    for (size_t b = 0; b < std::min(resize.from, resize.to); ++b)
      ASSERT_EQ(resized[b], static_cast<unsigned char>(b * 7)) << b;
    std::memset(resized, 0x33, resize.to);
    std::free(resized);
  }
  EXPECT_EQ(std::realloc(std::malloc(30), 0), nullptr);  // frees, as the runtime's does
  void* fresh = std::realloc(nullptr, 30);
  EXPECT_NE(fresh, nullptr);
  std::thread([&] { std::free(fresh); }).join();
  EXPECT_TRUE(AllHeapsValid());
}

int g_handlerCalls = 0;
void GiveUp() {
  ++g_handlerCalls;
  std::set_new_handler(nullptr);  // the next failure throws
}

TEST(ThreadHeaps, AFailedAllocationAsksTheNewHandlerThenThrows) {
  // Beyond any 32-bit address space; volatile, so that the compiler cannot see it.
  volatile size_t tooLarge = std::numeric_limits<size_t>::max() - 4;
  EXPECT_EQ(::operator new(tooLarge, std::nothrow), nullptr);
  g_handlerCalls = 0;
  const std::new_handler before = std::set_new_handler(GiveUp);
  EXPECT_THROW(::operator delete(::operator new(tooLarge)), std::bad_alloc);
  EXPECT_EQ(g_handlerCalls, 1);
  std::set_new_handler(before);
  EXPECT_THROW(::operator delete[](::operator new[](tooLarge)), std::bad_alloc);
}

}  // namespace
