/*
 * Runs a callback over hundreds of streams through ForEachStream and checks how often and on which
 * threads it is called and what becomes of its exceptions, then checks the default thread count.
 * Callbacks may run on several threads at once, so what they count sits behind a mutex or in
 * atomics, and the assertions read it after ForEachStream has returned.
 */
#include "pdf/document/StreamWorkers.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfStream.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace pdf::testing {
namespace {

// The pointers go into the vector's own storage, so the vector must not grow while they are in
// use.
std::vector<CPdfStream*> Pointers(std::vector<CPdfStream>& streams) {
  std::vector<CPdfStream*> pointers;
  for (CPdfStream& stream : streams)
    pointers.push_back(&stream);
  return pointers;
}

TEST(StreamWorkersTest, EveryStreamOnceAndPdfErrorsIgnored) {
  std::vector<CPdfStream> streams(300);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::mutex mutex;
    std::map<const CPdfStream*, int> visits;
    std::map<std::thread::id, int> workers;
    const auto work = [&](CPdfStream& stream) {
      size_t seen = 0;
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++visits[&stream];
        ++workers[std::this_thread::get_id()];
        seen = visits.size();
      }
      // The visit is counted before the throw. With 300 streams seen once each, seen runs from 1
      // to 300 and 100 calls throw; the run must still end complete.
      if (seen % 3 == 0) throw PdfExcpt("test", "ignored");
    };
    const bool complete = ForEachStream(Pointers(streams), work, threads, {});
    EXPECT_TRUE(complete);
    EXPECT_EQ(visits.size(), streams.size());
    for (const auto& [stream, count] : visits)
      EXPECT_EQ(count, 1);
    EXPECT_EQ(workers.count(std::this_thread::get_id()), threads == 1 ? 1u : 0u)
        << "helpers do the work; alone, the calling thread does";
  }
}

TEST(StreamWorkersTest, OtherErrorsPassThroughOnceEveryHelperHasEnded) {
  std::vector<CPdfStream> streams(500);
  std::atomic<int> running{0};
  std::atomic<int> done{0};
  const auto work = [&](CPdfStream& stream) {
    ++running;
    std::this_thread::yield();
    // Lowered before the throw, so a count above 0 after the call could only come from a helper
    // still inside the callback.
    --running;
    if (&stream == &streams[10]) throw std::runtime_error("out of memory");
    ++done;
  };
  EXPECT_THROW(ForEachStream(Pointers(streams), work, 4, {}), std::runtime_error);
  EXPECT_EQ(running.load(), 0);
}

TEST(StreamWorkersTest, DefaultThreadsStayWithinTheCap) {
  EXPECT_GE(DefaultStreamThreads(), 1);
  EXPECT_LE(DefaultStreamThreads(), kMaxStreamThreads);
}

#if defined(__linux__)
// The processors the affinity mask allows, each of them in a 64-bit process.
TEST(StreamWorkersTest, DefaultThreadsFollowTheAffinityMask) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(DefaultStreamThreads(), std::min(CPU_COUNT(&all), kMaxStreamThreads));
  if (sizeof(void*) == 8) {
    EXPECT_EQ(DefaultStreamThreads(), CPU_COUNT(&all));
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int pinned = DefaultStreamThreads();
  // The full mask is put back at once, since this thread's affinity would otherwise carry over
  // into later tests.
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinned, 1);
}
#endif

}  // namespace
}  // namespace pdf::testing
