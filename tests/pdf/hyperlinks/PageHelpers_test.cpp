#include "pdf/hyperlinks/PageHelpers.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace pdf::testing {
namespace {

// Every item once, whether the work itself asks for helpers (pages whose work has parts) or
// two threads (the window's job and another) ask at the same time.
TEST(PageHelpersTest, NestedAndConcurrentCallsDoEveryItemOnce) {
  constexpr std::size_t kOuter = 40;
  constexpr std::size_t kInner = 30;
  const auto run = [](std::vector<std::atomic<int>>& done) {
    ForEachItemOnHelpers(kOuter, 4, [&](std::size_t i) {
      ForEachItemOnHelpers(kInner, 3, [&](std::size_t j) { ++done[i * kInner + j]; });
    });
  };
  std::vector<std::atomic<int>> first(kOuter * kInner);
  std::vector<std::atomic<int>> second(kOuter * kInner);
  std::thread other([&] { run(second); });
  run(first);
  other.join();
  for (std::size_t k = 0; k < first.size(); ++k) {
    ASSERT_EQ(first[k].load(), 1) << k;
    ASSERT_EQ(second[k].load(), 1) << k;
  }
  std::atomic<int> calls{0};
  ForEachItemOnHelpers(0, 4, [&](std::size_t) { ++calls; });
  ForEachItemOnHelpers(1, 4, [&](std::size_t) { ++calls; });
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace
}  // namespace pdf::testing
