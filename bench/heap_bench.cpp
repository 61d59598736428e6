// What a small C++ block costs: operator new and delete of 8 to 256 bytes, from one thread and
// from several at once. Built natively (the C library's allocator) and for Windows (the
// programs' own allocator, run under Wine), so that the two can be set side by side:
//
//     heap_bench [THREADS] [MILLIONS]
//
// Three patterns, each printed in nanoseconds per allocation and free:
//   pairs    each thread frees every block right after making it;
//   window   each thread keeps its last 4096 blocks alive and frees the oldest for each new one,
//            as a page model grows and is dropped;
//   handoff  half the threads make blocks and the other half free them, as the search's helpers
//            make page models that the calling thread frees.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

// Sizes drawn in a fixed cycle, so that every run asks for the same blocks.
std::size_t SizeNumber(unsigned k) {
  return 8 + (k * 40503u >> 7) % 249;
}

// Keeps the compiler from leaving out a new and delete pair, without a store other threads see.
void Use(void* block) {
  asm volatile("" : : "r"(block) : "memory");
}

void Pairs(unsigned count) {
  for (unsigned k = 0; k < count; ++k) {
    void* block = ::operator new(SizeNumber(k));
    Use(block);
    ::operator delete(block);
  }
}

void Window(unsigned count) {
  constexpr unsigned kLive = 4096;
  std::vector<void*> live(kLive, nullptr);
  for (unsigned k = 0; k < count; ++k) {
    void*& slot = live[k % kLive];
    ::operator delete(slot);
    slot = ::operator new(SizeNumber(k));
    static_cast<char*>(slot)[0] = 1;
  }
  for (void* block : live)
    ::operator delete(block);
}

// Batches of blocks from one maker to one freer; the maker waits while a few batches are queued.
class Handoff {
 public:
  void Make(unsigned count) {
    std::vector<void*> batch;
    for (unsigned k = 0; k < count; ++k) {
      batch.push_back(::operator new(SizeNumber(k)));
      if (batch.size() < kBatch && k + 1 < count) continue;
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return queued_.size() < 4; });
      queued_.push_back(std::move(batch));
      changed_.notify_all();
      batch.clear();
    }
  }
  void Free(unsigned count) {
    for (unsigned freed = 0; freed < count;) {
      std::vector<void*> batch;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !queued_.empty(); });
        batch = std::move(queued_.front());
        queued_.pop_front();
        changed_.notify_all();
      }
      for (void* block : batch)
        ::operator delete(block);
      freed += static_cast<unsigned>(batch.size());
    }
  }

 private:
  static constexpr std::size_t kBatch = 1024;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<void*>> queued_;
};

template <typename Work>
double NanosecondsPerBlock(unsigned threads, unsigned perThread, Work work) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> running;
  for (unsigned t = 0; t < threads; ++t)
    running.emplace_back([&, t] { work(t, perThread); });
  for (std::thread& thread : running)
    thread.join();
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / perThread;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 1;
  const double millions = argc > 2 ? std::atof(argv[2]) : 4;
  if (threads == 0 || millions <= 0) {
    std::fprintf(stderr, "usage: heap_bench [THREADS] [MILLIONS]\n");
    return 2;
  }
  const auto perThread = static_cast<unsigned>(millions * 1e6);
  Pairs(perThread / 16);  // warm up: the heaps and caches exist before the first timing

  std::printf("threads %u, %u blocks each\n", threads, perThread);
  std::printf("pairs    %7.1f ns\n",
              NanosecondsPerBlock(threads, perThread, [](unsigned, unsigned n) { Pairs(n); }));
  std::printf("window   %7.1f ns\n",
              NanosecondsPerBlock(threads, perThread, [](unsigned, unsigned n) { Window(n); }));
  const unsigned pairsOfThreads = threads < 2 ? 1 : threads / 2;
  std::vector<Handoff> handoffs(pairsOfThreads);
  std::printf("handoff  %7.1f ns\n",
              NanosecondsPerBlock(2 * pairsOfThreads, perThread, [&](unsigned t, unsigned n) {
                if (t % 2 == 0)
                  handoffs[t / 2].Make(n);
                else
                  handoffs[t / 2].Free(n);
              }));
  return 0;
}
