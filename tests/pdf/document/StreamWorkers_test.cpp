#include "pdf/document/StreamWorkers.h"

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfStream.h"

namespace pdf::testing {
namespace {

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

}  // namespace
}  // namespace pdf::testing
