#include "platform/heaps/ThreadHeaps.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <set>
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

TEST(ThreadHeaps, ThreadsRunningAtOnceAllocateFromHeapsOfTheirOwn) {
  constexpr int kThreads = 4;
  std::vector<void*> heaps(kThreads);
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ++started;
      while (started < kThreads)
        std::this_thread::yield();  // all alive at once
      auto block = std::make_unique<char[]>(24);
      heaps[t] = ostrel::platform::HeapOfBlockForTesting(block.get());
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(std::set<void*>(heaps.begin(), heaps.end()).size(), heaps.size());
  EXPECT_EQ(heaps.end(), std::find(heaps.begin(), heaps.end(), ::GetProcessHeap()));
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

TEST(ThreadHeaps, BlocksAreAlignedAndDistinctEvenWhenEmpty) {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::set<const void*> seen;
  for (size_t size : {0u, 1u, 7u, 8u, 13u, 100u, 4096u, 1u << 20}) {
    blocks.push_back(std::unique_ptr<char[]>(new char[size]));
    const void* block = blocks.back().get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << size;
    EXPECT_TRUE(seen.insert(block).second) << size;
    std::memset(blocks.back().get(), 0x5a, size);
  }
  blocks.clear();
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
