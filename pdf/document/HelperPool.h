// Helper threads started once and lent to every call that works on many items at once (the
// streams of a document, the pages of a search), so that a call pays for a wake-up instead of
// a thread start.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pdf {

// A set of helper threads that wait for work. A helper is started when a call asks for more
// helpers than are idle, up to the pool's limit, and is kept for later calls. Work is never
// queued for a helper that is busy: a call gets only idle helpers (or new ones), so what it
// asks for starts at once, and a call never waits for another call's work. That makes nested
// calls (a helper's work asking for helpers) and calls from several threads at once safe: a
// caller that works on its own items too always gets them done, with or without helpers.
// Thread-safe.
class CHelperPool {
 public:
  class CJob;

  // A pool that starts at most `maxHelpers` threads. Its destructor ends them; no job may be
  // running then.
  explicit CHelperPool(std::size_t maxHelpers);
  ~CHelperPool();
  CHelperPool(const CHelperPool&) = delete;
  CHelperPool& operator=(const CHelperPool&) = delete;

  // The process's pool, made on first use with room for kMaxSharedHelpers threads. It is
  // never destroyed: its idle helpers hold only their stacks and are ended by the system with
  // the process, as the tool leaves its documents to the system (an exit must not wait for,
  // or race with, a job another thread still runs).
  static CHelperPool& Shared();
  static constexpr std::size_t kMaxSharedHelpers = 1024;

  // The threads started so far.
  std::size_t GetThreadCount() const;

 private:
  struct CJobState {
    int running = 0;  // helpers lent and not yet returned
    std::exception_ptr error;
  };
  // A thread of the pool and the work lent to it.
  struct CHelper {
    std::condition_variable woken;
    const std::function<void()>* task = nullptr;  // set while it has work
    CJobState* job = nullptr;
    std::thread thread;
  };

  int Lend(int count, const std::function<void()>& task, CJobState& job);
  void Wait(CJobState& job);
  void HelperLoop(CHelper& helper);

  const std::size_t maxHelpers_;
  mutable std::mutex mutex_;
  std::condition_variable jobDone_;  // jobs wait here
  std::vector<std::unique_ptr<CHelper>> helpers_;
  std::vector<CHelper*> idle_;  // the last to become idle is lent first
  bool ending_ = false;
};

// One call's helpers: up to `count` helpers of `pool` each call `task` once, on threads of
// their own, while the caller goes on. A helper that cannot be had (the pool is at its limit
// with every helper busy, or a thread cannot be started) is left out: GetHelperCount() tells
// how many were lent, 0 included, and the caller does the rest of the work itself. `task`
// must stay alive until Wait returns (or the destructor, which waits too). An exception a
// task throws is kept, the first one, and rethrown by Wait.
class CHelperPool::CJob {
 public:
  CJob(CHelperPool& pool, int count, const std::function<void()>& task);
  ~CJob();
  CJob(const CJob&) = delete;
  CJob& operator=(const CJob&) = delete;

  int GetHelperCount() const { return lent_; }
  // Returns once every helper lent has returned from `task`.
  void Wait();

 private:
  CHelperPool& pool_;
  CJobState state_;
  int lent_ = 0;
  bool waited_ = false;
};

}  // namespace pdf
