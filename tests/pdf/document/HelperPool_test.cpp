#include "pdf/document/HelperPool.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace pdf::testing {
namespace {

// The helpers of one job return to the pool before its Wait returns, so the next job gets
// the same threads instead of new ones.
TEST(CHelperPoolTest, LaterJobsReuseTheHelpersStartedOnce) {
  CHelperPool pool(8);
  std::mutex mutex;
  std::set<std::thread::id> workers;
  const std::function<void()> task = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    workers.insert(std::this_thread::get_id());
  };
  for (int round = 0; round < 50; ++round) {
    CHelperPool::CJob job(pool, 3, task);
    EXPECT_EQ(job.GetHelperCount(), 3);
    job.Wait();
  }
  EXPECT_EQ(pool.GetThreadCount(), 3u);
  EXPECT_EQ(workers.size(), 3u);
  EXPECT_EQ(workers.count(std::this_thread::get_id()), 0u);
}

// A helper is never lent while it works for another job, and a job gets what is free: none
// when the pool is at its limit (as when a thread cannot be started), and the caller then
// does the work itself.
TEST(CHelperPoolTest, BusyHelpersAreNotLentAndTheLimitHolds) {
  CHelperPool pool(2);
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::atomic<int> blocked{0};
  const std::function<void()> block = [&] {
    ++blocked;
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [&] { return release; });
  };
  CHelperPool::CJob busy(pool, 5, block);
  EXPECT_EQ(busy.GetHelperCount(), 2);
  std::atomic<int> calls{0};
  const std::function<void()> count = [&] { ++calls; };
  {
    CHelperPool::CJob none(pool, 2, count);
    EXPECT_EQ(none.GetHelperCount(), 0);
    none.Wait();  // returns at once: nothing was lent
  }
  EXPECT_EQ(calls.load(), 0);
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  released.notify_all();
  busy.Wait();
  EXPECT_EQ(blocked.load(), 2);
  CHelperPool::CJob later(pool, 2, count);
  EXPECT_EQ(later.GetHelperCount(), 2);
  later.Wait();
  EXPECT_EQ(calls.load(), 2);
  CHelperPool empty(0);
  CHelperPool::CJob unlent(empty, 4, count);
  EXPECT_EQ(unlent.GetHelperCount(), 0);
  EXPECT_EQ(empty.GetThreadCount(), 0u);
}

// Jobs made by the helpers' own work, and jobs of two threads at once, all end, with every
// task called once per helper lent, even when the pool is too small for all of them.
TEST(CHelperPoolTest, NestedAndConcurrentJobsEnd) {
  CHelperPool pool(3);
  std::atomic<int> calls{0};
  std::atomic<int> lent{0};
  const std::function<void()> inner = [&] { ++calls; };
  const std::function<void()> outer = [&] {
    ++calls;
    CHelperPool::CJob job(pool, 2, inner);
    lent += job.GetHelperCount();
    job.Wait();
  };
  const auto run = [&] {
    for (int round = 0; round < 100; ++round) {
      CHelperPool::CJob job(pool, 2, outer);
      lent += job.GetHelperCount();
      job.Wait();
    }
  };
  std::thread other(run);
  run();
  other.join();
  EXPECT_EQ(calls.load(), lent.load());
  EXPECT_GT(lent.load(), 0);
  EXPECT_LE(pool.GetThreadCount(), 3u);
}

// The first exception a task throws comes out of Wait once every helper has returned; the
// pool works on after it.
TEST(CHelperPoolTest, TaskErrorsComeOutOfWait) {
  CHelperPool pool(4);
  std::atomic<int> returned{0};
  const std::function<void()> failing = [&] {
    ++returned;
    throw std::runtime_error("out of memory");
  };
  CHelperPool::CJob job(pool, 4, failing);
  EXPECT_THROW(job.Wait(), std::runtime_error);
  EXPECT_EQ(returned.load(), job.GetHelperCount());
  std::atomic<int> calls{0};
  const std::function<void()> count = [&] { ++calls; };
  CHelperPool::CJob after(pool, 4, count);
  after.Wait();
  EXPECT_EQ(calls.load(), 4);
}

}  // namespace
}  // namespace pdf::testing
