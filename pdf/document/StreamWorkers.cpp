#include "pdf/document/StreamWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "pdf/objects/PdfExcpt.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace pdf {
namespace {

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

// The streams handed out and not yet taken by a helper, and what ends the helpers.
class CStreamQueue {
 public:
  explicit CStreamQueue(std::size_t capacity) : capacity_(capacity) {}

  // Waits for room and queues the stream; false (nothing queued) once a helper failed.
  bool Push(CPdfStream* stream) {
    std::unique_lock<std::mutex> lock(mutex_);
    roomFree_.wait(lock, [&] { return queued_.size() < capacity_ || error_; });
    if (error_) return false;
    queued_.push_back(stream);
    workReady_.notify_one();
    return true;
  }

  // The next stream, or null once the queue is closed and empty.
  CPdfStream* Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    workReady_.wait(lock, [&] { return !queued_.empty() || closed_; });
    if (queued_.empty()) return nullptr;
    CPdfStream* stream = queued_.front();
    queued_.pop_front();
    roomFree_.notify_one();
    return stream;
  }

  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    workReady_.notify_all();
  }

  // Keeps the first failure; the handing out stops.
  void Fail(std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!error_) error_ = error;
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

  CStreamQueue queue(static_cast<std::size_t>(threads));
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads));
  auto helper = [&] {
    while (CPdfStream* stream = queue.Pop()) {
      try {
        WorkOn(*stream, work);
      } catch (...) {
        queue.Fail(std::current_exception());
      }
    }
  };
  for (int i = 0; i < threads; ++i) {
    try {
      helpers.emplace_back(helper);
    } catch (const std::system_error&) {
      break;  // the helpers started so far share the work
    }
  }
  if (helpers.empty()) return RunInOrder(streams, work, cancelled);

  bool complete = true;
  try {
    for (CPdfStream* stream : streams) {
      if ((cancelled && cancelled()) || !queue.Push(stream)) {
        complete = false;
        break;
      }
    }
  } catch (...) {
    // A failing cancel check: the helpers still have to end before it passes on.
    queue.Fail(std::current_exception());
    complete = false;
  }
  queue.Close();
  for (std::thread& thread : helpers)
    thread.join();
  if (std::exception_ptr error = queue.Error()) std::rethrow_exception(error);
  return complete;
}

}  // namespace pdf
