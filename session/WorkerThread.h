#pragma once

#include <functional>
#include <thread>

#include "session/ManualResetEvent.h"

namespace ostrel {

// Runs one job at a time on its own thread. The thread being joinable is the program's
// "operation in progress" indicator: it is set by Start and cleared only by Join.
class CWorkerThread {
 public:
  using Job = std::function<void(CWorkerThread&)>;

  CWorkerThread() = default;
  // Joins a job that is still running.
  ~CWorkerThread();
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // Resets the cancel event and starts job on a new thread. False when a job is already
  // running or the thread cannot be created.
  bool Start(Job job);
  // Waits for the job to end (without waiting when called on the worker itself) and
  // clears the running indicator.
  void Join();
  bool IsRunning() const { return thread_.joinable(); }

  // Signalled by the owner to cancel; polled by the job without waiting.
  CManualResetEvent& CancelEvent() { return cancel_; }
  bool IsCancelled() const { return cancel_.IsSet(); }

 private:
  std::thread thread_;
  CManualResetEvent cancel_;
};

}  // namespace ostrel
