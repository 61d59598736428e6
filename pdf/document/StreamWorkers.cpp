#include "pdf/document/StreamWorkers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "pdf/document/HelperPool.h"
#include "pdf/objects/PdfExcpt.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace pdf {
namespace {

// Streams queued per helper: enough that the helpers rarely wait for the calling thread.
constexpr std::size_t kQueuedPerThread = 16;
// How often the calling thread asks whether to stop while the queue is full.
constexpr std::chrono::milliseconds kCancelPoll{10};

int AvailableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

// The streams handed out and not yet taken by a helper, and what ends the helpers. The
// calling thread is woken only once half the queue is taken, so that a busy system's late
// wake-ups do not leave the helpers waiting for work.
class CStreamQueue {
 public:
  enum class Pushed { yes, timedOut, failed };

  explicit CStreamQueue(std::size_t capacity) : capacity_(capacity) {}

  // Queues the stream when there is room, waiting up to `wait` for it.
  Pushed Push(CPdfStream* stream, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto ready = [&] { return queued_.size() < capacity_ || error_; };
    if (!ready()) {
      producerWaiting_ = true;
      const bool woken = roomFree_.wait_for(lock, wait, ready);
      producerWaiting_ = false;
      if (!woken) return Pushed::timedOut;
    }
    if (error_) return Pushed::failed;
    queued_.push_back(stream);
    workReady_.notify_one();
    return Pushed::yes;
  }

  // The next stream, or null once the queue is closed and empty.
  CPdfStream* Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    workReady_.wait(lock, [&] { return !queued_.empty() || closed_; });
    if (queued_.empty()) return nullptr;
    CPdfStream* stream = queued_.front();
    queued_.pop_front();
    if (producerWaiting_ && queued_.size() <= capacity_ / 2) roomFree_.notify_one();
    return stream;
  }

  // No more streams come; with `dropQueued`, the ones not yet taken are not worked on.
  void Close(bool dropQueued) {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    if (dropQueued) queued_.clear();
    workReady_.notify_all();
  }

  // Keeps the first failure; the handing out stops.
  void Fail(std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!error_) error_ = error;
    queued_.clear();
    roomFree_.notify_all();
  }

  std::exception_ptr Error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable roomFree_;
  std::deque<CPdfStream*> queued_;
  bool closed_ = false;
  bool producerWaiting_ = false;
  std::exception_ptr error_;
};

void WorkOn(CPdfStream& stream, const std::function<void(CPdfStream&)>& work) {
  try {
    work(stream);
  } catch (const PdfExcpt&) {
    // The stream keeps the state the work left it in.
  }
}

bool RunInOrder(const std::vector<CPdfStream*>& streams,
                const std::function<void(CPdfStream&)>& work,
                const std::function<bool()>& cancelled) {
  for (CPdfStream* stream : streams) {
    if (cancelled && cancelled()) return false;
    WorkOn(*stream, work);
  }
  return true;
}

}  // namespace

int DefaultStreamThreads() {
  return std::clamp(AvailableProcessors(), 1, kMaxStreamThreads);
}

bool ForEachStream(const std::vector<CPdfStream*>& streams,
                   const std::function<void(CPdfStream&)>& work, int threads,
                   const std::function<bool()>& cancelled) {
  threads = std::min(threads, static_cast<int>(std::min<std::size_t>(streams.size(), 1 << 10)));
  if (threads <= 1) return RunInOrder(streams, work, cancelled);

  CStreamQueue queue(static_cast<std::size_t>(threads) * kQueuedPerThread);
  const std::function<void()> helper = [&] {
    while (CPdfStream* stream = queue.Pop()) {
      try {
        WorkOn(*stream, work);
      } catch (...) {
        queue.Fail(std::current_exception());
      }
    }
  };
  CHelperPool::CJob helpers(CHelperPool::Shared(), threads, helper);
  if (helpers.GetHelperCount() == 0) return RunInOrder(streams, work, cancelled);

  bool complete = true;
  try {
    std::size_t next = 0;
    while (next < streams.size()) {
      if (cancelled && cancelled()) {
        complete = false;
        break;
      }
      const CStreamQueue::Pushed pushed = queue.Push(streams[next], kCancelPoll);
      if (pushed == CStreamQueue::Pushed::failed) break;
      if (pushed == CStreamQueue::Pushed::yes) ++next;
    }
  } catch (...) {
    // A failing cancel check: the helpers still have to end before it passes on.
    queue.Fail(std::current_exception());
  }
  queue.Close(!complete);
  helpers.Wait();
  if (std::exception_ptr error = queue.Error()) std::rethrow_exception(error);
  return complete;
}

}  // namespace pdf
